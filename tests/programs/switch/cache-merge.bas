10 N = N + 1
20 X = 0 \ FOR I = 1 TO 3 \ X = X + 1.5 * I \ NEXT I \ A$ = "abcdef" \ PRINT X, " ", A$(1:2), " ", A$(3)
30 FOR I = 1 TO 0 \ PRINT "a" \ NEXT I \ IF X > 100 THEN PRINT "no" \ PRINT "end"
40 IF N = 1 THEN MERGE "NEW"
