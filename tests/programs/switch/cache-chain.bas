10 REM the chained program has the same layout: what was read of this text must not answer for it
20 X = 0 \ FOR I = 1 TO 3 \ X = X + 1.5 * I \ NEXT I \ A$ = "abcdef" \ PRINT X, " ", A$(1:2), " ", A$(3)
30 FOR I = 1 TO 0 \ PRINT "a" \ NEXT I \ IF X > 100 THEN PRINT "no" \ PRINT "end"
40 CHAIN "NEXT"
