10 IF 1 THEN [IF 0 THEN [PRINT "x"] ELSE [PRINT "y", \ PRINT "z",] \ PRINT "w",] \ PRINT "v"
20 IF 1 THEN [IF 1 THEN PRINT "a", ELSE PRINT "b", \ PRINT "c",] ELSE PRINT "never" \ PRINT "e"
30 IF 0 THEN [PRINT "no" \ REM a remark ends the skipped block's line
40 PRINT "after rem"
50 IF 0 THEN [PRINT "no"] \ PRINT "f"
60 IF 0 THEN [PRINT "no" \ PRINT "no"] ELSE [PRINT "g", \ IF 1 THEN [PRINT "h",]] \ PRINT "i"
