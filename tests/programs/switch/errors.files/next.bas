10 PRINT "chained"
