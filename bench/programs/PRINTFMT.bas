10 N = 10000
20 REM PRINTFMT: many numbers through formatted PRINT to the printer channel
30 S = 0
40 FOR R = 1 TO N
50 FOR I = 1 TO 100
60 X = I * 1.25 + 0.125
70 PRINT #1, %12F3, X, -X, %8I, I, %12E4, X * 1000
80 S = S + X
90 NEXT I
100 NEXT R
110 PRINT "CS", S
