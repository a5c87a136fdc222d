10 REM each case under its own trap: the code and the line
20 N = 0 \ A(0) = 1
30 N = N + 1 \ TRAP 900, L, C
40 ON N GOTO 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270
110 X = ROUND(5, 0)
120 X = RND(1)
130 X = POLY(2, A(0), 0)
140 X = POLY(2, A(0), 256)
150 X = POLY(2, A, 1)
160 X = MOD(5, 0)
170 X = 5 MOD 0
180 X = INP(-1)
190 X = INP(65536)
200 X = INT("A")
210 X = MIN(1, 2
220 X = [A
230 X = SGN(1, 2, 3)
240 A$ = "X" + INT 2
250 X = ROUND(9.9999999999999E62, 1)
260 X = FREE
270 PRINT "done" \ END
900 PRINT C, L \ GOTO 30
