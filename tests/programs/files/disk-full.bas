10 REM the drive holds 8 KB: a trapped "Disk" error, then the end-of-run flush fails once and ends
20 CREATE "BIG.DAT" \ OPEN #8, "BIG.DAT"
30 TRAP 100, L, C
40 FOR I = 1 TO 1000 \ WRITE #8, &"0123456789012345678901234567890123456789012345678901234567890123" \ NEXT I
50 PRINT "not reached"
100 PRINT "trapped", C, I, FILE SIZE(8)
