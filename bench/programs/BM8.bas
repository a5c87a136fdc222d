10 N = 700
20 REM BM8: power, natural logarithm and sine
30 S = 0
40 FOR R = 1 TO N
50 K = 0
60 K = K + 1
70 A = K ^ 2
80 B = LN(K)
90 C = SIN(K)
100 IF K < 1000 THEN 60
110 S = S + A + B + C
120 NEXT R
130 PRINT "CS", S
