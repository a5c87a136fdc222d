10 PRINT "the only lines" \ DELETE 10, $
20 PRINT "gone"
