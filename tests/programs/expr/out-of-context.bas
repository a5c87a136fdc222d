10 PRINT "before"
20 X = 2 * THEN
