10 REM each case runs under its own trap; the handler prints code and line
20 N = 0 \ DIM D(2, 3)
30 N = N + 1 \ TRAP 900, L, C
40 ON N GOTO 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230
110 DIM A(65501)
120 DIM B(200, 200)
130 DIM C(8191)
140 X = Q(11)
150 X = D(1)
160 X = D(1, 2, 3)
170 DIM S$(0)
180 DIM E(-1)
190 DIM F
200 X = D(3, 0)
210 DIM G(2) \ G(1) = 5 \ DIM G(200, 200)
220 PRINT G(1), "G was removed" \ GOTO 30
230 DIM H(7000) \ H(7000) = 1 \ PRINT "7001 elements fit", H(7000)
240 END
900 PRINT C, L \ GOTO 30
