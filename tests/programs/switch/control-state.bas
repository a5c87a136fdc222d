10 REM a MERGE inside a THEN block: the new run has no trap, reads DATA from the start, and no block is open
20 N = N + 1 \ READ D \ PRINT "run", N, D
30 IF N = 1 THEN [TRAP 90 \ MERGE "MORE"]
40 PRINT 1 / 0
90 PRINT "trapped"
100 DATA 7, 8
