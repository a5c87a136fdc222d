10 REM PRINT of numbers to a file: their texts as runs, across the blocks' ends, with TAB and formats
20 CREATE "NUMS.TXT" \ OPEN #8, "NUMS.TXT"
30 FOR I = 1 TO 60 \ PRINT #8, I, I * 2.5, TAB(20), %8F2, I / 3, %10E3, -I * 1000 \ NEXT I
40 PRINT POS(8), LINES(8), FILE POS(8) \ CLOSE #8
