10 PRINT "not chained"
