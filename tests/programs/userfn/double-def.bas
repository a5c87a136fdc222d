10 PRINT "never"
20 DEF FNA(X) = X
30 DEF FNB$ = "b"
40 DEF FNA(Y) = Y
