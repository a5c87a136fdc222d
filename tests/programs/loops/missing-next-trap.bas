10 TRAP 100
20 WHILE 1
30 PRINT "never"
100 PRINT "never trapped"
