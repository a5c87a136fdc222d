10 REM a length the full disk refuses is reported by the flush that sets it, and by no later one
20 CREATE "BIG.DAT" \ OPEN #8, "BIG.DAT" \ WRITE #8, &"KEPT" \ FILE SIZE(8) = 20000
30 PRINT "size set"
40 CLOSE #8
