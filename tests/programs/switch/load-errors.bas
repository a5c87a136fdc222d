10 REM a damaged file ends the run, with no line: the old program is gone
20 TRAP 100
30 CHAIN "BAD"
100 PRINT "not trapped"
