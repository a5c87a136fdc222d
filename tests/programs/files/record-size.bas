10 REM SYSTEM(11) sets the digits a number record keeps: 6 digits are 4 bytes, rounded
20 CREATE "N.DAT" \ OPEN #8, "N.DAT"
30 SYSTEM(11) = 6 \ WRITE #8, 2 / 3, 0.9999996 \ PRINT SYSTEM(11), FILE SIZE(8)
40 FILE POS(8) = 0 \ READ #8, A, B \ PRINT A, B
50 FILE POS(8) = 0 \ READ #8, &P, &Q, &R, &S \ PRINT P, Q, R, S
60 SYSTEM(11) = 14 \ FILE POS(8) = 8 \ WRITE #8, 2 / 3 \ FILE POS(8) = 8 \ READ #8, C \ PRINT C
70 TRAP 80, L, E \ SYSTEM(11) = 19
80 PRINT L, E, SYSTEM(11)
