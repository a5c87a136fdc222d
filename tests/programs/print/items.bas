10 PRINT "A", "B"
20 PRINT "C",
30 PRINT
40 PRINT ,
50 PRINT #1,
60 PRINT /,/
70 PRINT "1234567", TAB(5), "x"
80 PRINT TAB(4), "y"
90 PRINT 1, -1, .5, 0, 'single', "double"
100 PRINT "abc", 1 / 0
