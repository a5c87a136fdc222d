10 REM FILE SIZE extends a file too: the bytes before stay, the new length is on disk after CLOSE
20 CREATE "GROW.DAT" \ OPEN #8, "GROW.DAT" \ WRITE #8, &"KEEP"
30 FILE SIZE(8) = 2000 \ PRINT FILE SIZE(8), FILE POS(8)
40 CLOSE \ OPEN #8, "GROW.DAT" \ PRINT FILE SIZE(8), INPUT$(8, 4)
50 REM a position past the end reads the mark byte: nothing was written there
60 FILE SIZE(8) = 3 \ CLOSE \ OPEN #8, "GROW.DAT" \ PRINT FILE SIZE(8), INPUT$(8, 3), ASC(INPUT$(8))
