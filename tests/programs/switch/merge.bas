10 REM merged lines replace, insert and delete; the run starts again with the variables
20 N = N + 1 \ PRINT "run", N
40 PRINT "line 40 before the merge"
50 PRINT "line 50 stays"
60 MERGE "MORE"
70 PRINT "line 70 before the merge"
