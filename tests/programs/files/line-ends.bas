10 REM PRINT's line end on a file at every place before, across and after a block's end, with marks and without
20 CREATE "ENDS.TXT" \ OPEN #8, "ENDS.TXT"
30 FOR M = 0 TO 1 \ NOMARK M
40 FOR K = 0 TO 5
50 FILE POS(8) = 3072 * M + 512 * K + 507 + K \ PRINT #8, CHR$(65 + K) \ PRINT K, POS(8), LINES(8), FILE POS(8)
60 NEXT K \ NEXT M
70 NOMARK 0 \ FILE POS(8) = 0 \ PRINT #8 \ PRINT #8, \ PRINT POS(8), LINES(8), FILE POS(8)
80 CLOSE #8
