10 REM a merged file out of order, with a number twice and empty lines, is put in order line by line
20 N = N + 1 \ PRINT "run", N \ IF N = 1 THEN MERGE "MORE"
30 PRINT "thirty"
100 PRINT "hundred"
