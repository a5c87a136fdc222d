10 DEF FNC(X) = X + 1000
20 PRINT "next: A is", A, ", its own FNC", FNC(1)
30 REM the old text's function is no longer defined
40 PRINT FND(1)
