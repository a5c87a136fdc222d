10 REM each case under its own trap: the code and the line
20 N = 0 \ A$ = "AB" \ X = 1 \ DIM P(2), S$(20)
30 N = N + 1 \ TRAP 900, L, C
40 ON N GOTO 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280, 290
110 SWAP A$, X
120 SWAP X A$
130 SWAP DEF P(), S$
140 SWAP DEF P(), Q()
150 SWAP DEF Q(), P()
160 SWAP DEF A$, B$
170 X = BITS(A$, 0:0)
180 X = BITS(A$, 0:17)
190 X = BITS(A$, 9:8)
200 X = BITS(A$, 16)
210 X = BITS(X, 1)
220 BITS(A$, 1) 1
230 LEN(A$) = 11
240 LEN(A$(1)) = 1
250 LEN(X) = 1
260 CALL 0, A$, X
270 CALL 0, A$, A$
280 CALL 0, A$, S$(1:10)
290 PRINT "done", Q(0) \ END
900 PRINT C, L \ GOTO 30
