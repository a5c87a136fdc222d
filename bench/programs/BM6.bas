10 N = 1000
20 REM BM6: BM5 with an inner FOR loop over an array's range
30 S = 0
40 DIM M(5)
50 FOR R = 1 TO N
60 K = 0
70 K = K + 1
80 A = K / 2 * 3 + 4 - 5
90 GOSUB 1000
100 FOR L = 1 TO 5
110 NEXT L
120 IF K < 1000 THEN 70
130 S = S + A + L
140 NEXT R
150 PRINT "CS", S
160 END
1000 RETURN
