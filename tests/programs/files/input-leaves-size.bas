10 REM INPUT from a file reads up to where the data written so far end, but leaves the size to be raised when it always is
20 CREATE "T.TXT" \ OPEN #8, "T.TXT" \ OPEN #9, "T.TXT"
30 PRINT #8, "AB" \ INPUT #9, A$ \ PRINT A$
40 READ #8, &X \ FILE POS(8) = 0 \ PRINT X, FILE SIZE(8)
50 CLOSE
