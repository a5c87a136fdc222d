10 REM a merged record that grows past 255 bytes is refused
20 TRAP 100
30 MERGE "WIDE"
100 PRINT "not trapped"
