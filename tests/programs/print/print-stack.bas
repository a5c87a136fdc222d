10 REM PRINT leaves its items' values above the stack, as any evaluation does; a lone string variable is printed where it lies
20 DIM R$(48), H$(48) \ R$ = " " * 48 \ B = SYSTEM(8) + 1 \ A = 2 \ I = 3
30 PRINT I + 0.25 \ PEEK B, R$ \ GOSUB 100
40 PRINT A * I - 1.5, 7 \ PEEK B, R$ \ GOSUB 100
50 PRINT %8F2, A, I * 2 \ PEEK B, R$ \ GOSUB 100
60 PRINT -A * I, 5 + A / 4 \ PEEK B, R$ \ GOSUB 100
62 A$ = "ABCDEFGH" \ B$ = "XY" \ DIM S$(2)
64 PRINT A$ \ PEEK B, R$ \ GOSUB 100
66 PRINT B$, A$ + B$ \ PEEK B, R$ \ GOSUB 100
68 IF A = 2 THEN PRINT B$ ELSE PRINT A$
69 PEEK B, R$ \ GOSUB 100
70 PRINT N$, "[", S$, "]" \ PEEK B, R$ \ GOSUB 100
72 PRINT A$(2:3), B$ \ PEEK B, R$ \ GOSUB 100
80 END
100 H$ = "" \ FOR J = 1 TO 24 \ H$ = H$ + CHR$(48 + INT(ASC(R$(J:1)) / 16)) + CHR$(48 + ASC(R$(J:1)) MOD 16) \ NEXT J
110 PRINT H$ \ RETURN
