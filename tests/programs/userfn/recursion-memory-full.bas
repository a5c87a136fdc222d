10 REM one level more than the run-time stack holds: "Memory Full", the variables kept
20 DEF FNR(X)
30 D = X
40 IF X >= 1258 THEN RETURN X
50 RETURN FNR(X + 1)
60 FN END
70 PRINT FNR(1)
