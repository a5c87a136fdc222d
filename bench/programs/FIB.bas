10 N = 300
20 REM FIB: recursive Fibonacci, FNF(20) makes 21891 calls of one parameter
30 DEF FNF(X)
40 IF X < 2 THEN RETURN X
50 RETURN FNF(X - 1) + FNF(X - 2)
60 FN END
70 S = 0
80 FOR R = 1 TO N
90 S = S + FNF(20)
100 NEXT R
110 PRINT "CS", S
120 END
