10 N = 1700
20 REM BM3: BM2 with arithmetic on variables only
30 S = 0
40 FOR R = 1 TO N
50 K = 0
60 K = K + 1
70 A = K / K * K + K - K
80 IF K < 1000 THEN 60
90 S = S + K + A
100 NEXT R
110 PRINT "CS", S
