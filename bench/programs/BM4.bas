10 N = 1800
20 REM BM4: BM2 with arithmetic on constants
30 S = 0
40 FOR R = 1 TO N
50 K = 0
60 K = K + 1
70 A = K / 2 * 3 + 4 - 5
80 IF K < 1000 THEN 60
90 S = S + A
100 NEXT R
110 PRINT "CS", S
