35 PRINT "merged"
