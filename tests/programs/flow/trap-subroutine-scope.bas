10 GOSUB 100
20 PRINT "returned"
30 X = 1 / 0
40 PRINT "never"
100 TRAP 200 \ RETURN
200 PRINT "never trapped"
