40 PRINT "line 40 merged"
45 PRINT "line 45 inserted"
60
70 PRINT "line 70 merged", N
80 PRINT "line 80 appended"
