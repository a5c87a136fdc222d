10 PRINT "to the printer"
20 SYSTEM(3) = 0 \ PRINT "back", LINES(1), POS(1)
