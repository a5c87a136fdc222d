10 REM typed records that end exactly at a block's end, and records across one, written and read back
20 CREATE "RECS.DAT" \ OPEN #8, "RECS.DAT"
30 FOR I = 1 TO 130 \ WRITE #8, I + 0.25 \ NEXT I
40 WRITE #8, "ABCDE" \ FOR I = 1 TO 70 \ WRITE #8, -I \ NEXT I
50 CLOSE #8 \ OPEN #8, "RECS.DAT"
60 S = 0 \ FOR I = 1 TO 130 \ READ #8, X \ S = S + X \ NEXT I \ PRINT S, FILE POS(8)
70 READ #8, A$ \ S = 0 \ FOR I = 1 TO 70 \ READ #8, X \ S = S + X \ NEXT I \ PRINT A$, S, FILE POS(8), FILE SIZE(8)
80 FILE POS(8) = 504 \ READ #8, X \ PRINT X, FILE POS(8) \ READ #8, X \ PRINT X, FILE POS(8)
90 CLOSE #8
