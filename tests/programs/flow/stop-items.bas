10 PRINT "a"
20 STOP "stopped here", 5
30 PRINT "never"
