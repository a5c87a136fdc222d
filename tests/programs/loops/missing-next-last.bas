10 PRINT "a" \ FOR I = 1 TO 2
