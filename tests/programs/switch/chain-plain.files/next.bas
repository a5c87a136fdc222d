10 PRINT "A =", A, "B$ = [", B$, "]"
20 REM plain addresses are back in the data segment
30 PRINT PEEK(0)
