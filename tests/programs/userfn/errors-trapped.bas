10 REM the trappable errors of calls, each caught by the caller's trap
15 REM (text after a RETURN value is never looked at: FNJ returns its value)
20 DEF FNP(X, Y) = X + Y
30 DEF FNS$(A$) = A$
40 DEF FNE$ = "e"
50 DEF FNO(X)
60 PRINT "body runs into its end"
70 FN END
80 DEF FNR(X)
90 DIM D(3)
100 RETURN X
110 FN END
120 DEF FNJ(X)
130 RETURN X "text"
140 FN END
150 DIM D(2)
160 READ N
170 IF N = 0 THEN END
180 TRAP 300, L, C
190 ON N GOTO 200, 210, 220, 230, 240, 250, 260, 270
200 PRINT FNP(1)
210 PRINT FNP(1, 2, 3)
220 PRINT FNS$
230 PRINT FNE$("x")
240 PRINT FNO(1)
250 PRINT FNR(1)
260 PRINT FNJ(1) \ GOTO 160
270 PRINT FNP(1; 2)
300 PRINT "case", N, "line", L, "error", C
310 GOTO 160
320 DATA 1, 2, 3, 4, 5, 6, 7, 8, 0
