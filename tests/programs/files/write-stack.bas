10 REM WRITE # leaves its items' values above the stack, as any evaluation does
20 DIM R$(48), H$(48) \ R$ = " " * 48 \ B = SYSTEM(8) + 1 \ A = 2 \ I = 3
30 CREATE "R.DAT" \ OPEN #8, "R.DAT"
40 WRITE #8, I + 0.25 \ PEEK B, R$ \ GOSUB 100
50 WRITE #8, A * I - 1.5, 7 \ PEEK B, R$ \ GOSUB 100
60 WRITE #8, &A + 64, A \ PEEK B, R$ \ GOSUB 100
70 CLOSE #8 \ END
100 H$ = "" \ FOR J = 1 TO 24 \ H$ = H$ + CHR$(48 + INT(ASC(R$(J:1)) / 16)) + CHR$(48 + ASC(R$(J:1)) MOD 16) \ NEXT J
110 PRINT H$ \ RETURN
