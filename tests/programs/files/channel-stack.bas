10 REM The channel number after # leaves its value above the stack, as any evaluation does
20 DIM R$(24), H$(48), A$(8) \ R$ = " " * 24 \ B = SYSTEM(8) + 1 \ C = 12
30 CREATE "C.DAT" \ OPEN #8, "C.DAT" \ CREATE "D.DAT" \ OPEN #12, "D.DAT"
40 WRITE #8, 5, 6, 7, 8 \ WRITE #12, 9 \ FILE POS(8) = 0
50 READ #8, X \ PEEK B, R$ \ GOSUB 200
60 READ #08, X \ PEEK B, R$ \ GOSUB 200
70 FILE POS(12) = 0 \ READ #12, X \ PEEK B, R$ \ GOSUB 200
80 FILE POS(12) = 0 \ READ #C, X \ PEEK B, R$ \ GOSUB 200
90 READ #(8), X \ PEEK B, R$ \ GOSUB 200
100 FILE POS(8) = 0 \ PRINT #8 \ PEEK B, R$ \ GOSUB 200
110 FILE POS(8) = 0 \ INPUT #8, A$ \ PEEK B, R$ \ GOSUB 200
120 TRAP 130, L, E \ READ #16, X
130 PEEK B, R$ \ PRINT "16:", L, E \ GOSUB 200 \ TRAP 140, L, E \ READ #9, X
140 PEEK B, R$ \ PRINT "9:", L, E \ GOSUB 200 \ TRAP 150, L, E \ PRINT #99, X
150 PEEK B, R$ \ PRINT "99:", L, E \ GOSUB 200 \ CLOSE \ END
200 H$ = "" \ FOR J = 1 TO 12 \ H$ = H$ + CHR$(48 + INT(ASC(R$(J:1)) / 16)) + CHR$(48 + ASC(R$(J:1)) MOD 16) \ NEXT J
210 PRINT H$, X \ RETURN
