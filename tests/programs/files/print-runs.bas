10 REM PRINT to a file: runs of every length, ending in and past a block, with marks and without
20 DIM S$(700)
30 CREATE "RUNS.TXT" \ OPEN #8, "RUNS.TXT"
40 S$ = "" \ FOR L = 1 TO 60 \ S$ = S$ + CHR$(64 + L MOD 27) \ PRINT #8, S$, \ NEXT L
50 PRINT POS(8), FILE POS(8)
60 S$ = S$ * 11 \ PRINT #8, S$ \ PRINT POS(8), FILE POS(8)
70 REM control characters in a run move the column as they do one by one
80 PRINT #8, "ab" + CHR$(8) + "c" + CHR$(13) + "de" + CHR$(10) + "f", \ PRINT POS(8), LINES(8), FILE POS(8)
90 PRINT #8, CHR$(8, 9) + CHR$(8, 9) + "g", \ PRINT POS(8), LINES(8)
95 PRINT #8, CHR$(200) * 20, \ PRINT POS(8), \ PRINT #8, "0123456789" + CHR$(10) + "0123456789ABCDEFGHIJ", \ PRINT POS(8), LINES(8)
100 NOMARK 1 \ FILE POS(8) = 505 \ PRINT #8, "XYZ", \ FILE POS(8) = 1020 \ PRINT #8, "1234", \ NOMARK 0
110 FILE POS(8) = 1531 \ PRINT #8, "12345", \ FILE POS(8) = 2040 \ PRINT #8, "12345678", \ PRINT FILE POS(8)
120 CLOSE #8
