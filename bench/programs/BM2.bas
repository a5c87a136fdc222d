10 N = 4000
20 REM BM2: a counting loop made of IF ... THEN back to a line
30 S = 0
40 FOR R = 1 TO N
50 K = 0
60 K = K + 1
70 IF K < 1000 THEN 60
80 S = S + K
90 NEXT R
100 PRINT "CS", S
