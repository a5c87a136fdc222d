10 REM PRINT of numbers to a file: formatted and free texts as runs, across blocks, the column after them
20 CREATE "NUMS.TXT" \ OPEN #8, "NUMS.TXT"
30 FOR I = 1 TO 40
40 X = I * 1.25 + .125
50 PRINT #8, %12F3, X, -X, %8I, I, %12E4, X * 1000, %$C12F2, X * 10000, TAB(70), "|"
60 PRINT #8, X, -I, \ PRINT POS(8),
70 NEXT I
80 PRINT \ PRINT FILE POS(8)
90 NOMARK 1 \ FILE POS(8) = 2555 \ PRINT #8, %8F2, 3.25, \ PRINT POS(8), FILE POS(8) \ NOMARK 0
100 CLOSE #8
