10 N = 450
20 REM ACK: Ackermann's function, FNA(3, 4) makes 10307 calls of two parameters, 125 deep
30 DEF FNA(M, X)
40 IF M = 0 THEN RETURN X + 1
50 IF X = 0 THEN RETURN FNA(M - 1, 1)
60 RETURN FNA(M - 1, FNA(M, X - 1))
70 FN END
80 S = 0
90 FOR R = 1 TO N
100 S = S + FNA(3, 4)
110 NEXT R
120 PRINT "CS", S
130 END
