10 N = 20000
20 REM BM1: an empty FOR loop of 1000 passes per repetition
30 S = 0
40 FOR R = 1 TO N
50 FOR K = 1 TO 1000
60 NEXT K
70 S = S + K
80 NEXT R
90 PRINT "CS", S
