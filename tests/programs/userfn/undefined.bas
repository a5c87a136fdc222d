10 REM a name that was never defined
20 PRINT "before"
30 PRINT 1 + FNZ(3)
