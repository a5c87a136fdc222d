10 REM the chained program has the same layout: what was read of this text must not answer for it
20 X = 0 \ FOR I = 1 TO 3 \ X = X + 2.5 * I \ NEXT I \ A$ = "uvwxyz" \ PRINT X, " ", A$(2:3), " ", A$(4)
30 FOR I = 1 TO 0 \ PRINT "bb" \ NEXT I \ IF X > 100 THEN PRINT "n" \ PRINT "end 2"
