10 REM each case under its own trap: the code and the line
20 N = 0 \ A$ = "ABC" \ DIM K$(300) \ K$ = "X" * 256
30 N = N + 1 \ TRAP 900, L, C
40 ON N GOTO 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280, 290, 300, 310
110 X = VAL("12AB")
120 X = VAL("")
130 X = VAL("  ")
140 B$ = CHR$(-1)
150 X = MATCH("ABC", "B", 0)
160 X = MATCH("ABC", "B", 32769)
170 B$ = ROTATE$("AB", 256)
180 B$ = INPUT$(256)
190 B$ = INPUT$(8)
200 X = SEARCH(A$ = K$)
210 X = SEARCH(A$ = "B", 0)
220 X = SEARCH(A$ + "B")
230 X = SEARCH(X = "B")
240 X = SEARCH(PRINT A$ = "B")
250 X = ASC(5)
260 B$ = CHR$(65
270 X = LEN(A$
280 B$ = TRIM$(1)
290 B$ = STR$(1, "40I")
300 B$ = STR$("A") \ PRINT "not reached"
310 PRINT "done" \ END
900 PRINT C, L \ GOTO 30
