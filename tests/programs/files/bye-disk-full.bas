10 REM BYE on a full disk: the last flush's error is reported, not trapped, and the end of the run flushes again until the disk has refused all it will
20 CREATE "BIG.DAT" \ OPEN #8, "BIG.DAT"
30 FOR I = 1 TO 100 \ WRITE #8, &"0123456789012345678901234567890123456789012345678901234567890123" \ NEXT I
40 PRINT "written" \ TRAP 60 \ BYE
60 PRINT "trapped"
