10 REM a switch starts the print format afresh; the SYSTEM settings and the channels' counters carry on
20 SYSTEM(1) = 7 \ SYSTEM(7) = 42 \ SYSTEM(9) = 26 \ SYSTEM(11) = 6 \ SYSTEM(10) = 9
30 PRINT %#10F2, 1.5 \ PRINT 2.5 \ PRINT "ab",
40 CHAIN "NEXT"
