10 TRAP 100
20 TRAP
30 X = 1 / 0
100 PRINT "not reached"
