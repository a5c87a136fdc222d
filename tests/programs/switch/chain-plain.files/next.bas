10 PRINT "A =", A, "B$ = [", B$, "]"
