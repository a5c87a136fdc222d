10 REM MATCH and SEARCH leave their string arguments' bytes above the stack, as any evaluation does
20 DIM T$(60), K$(8), R$(72)
30 T$ = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG" \ K$ = "ZY" \ B = SYSTEM(8) + 17 \ R$ = " " * 72
40 P = MATCH(T$, K$, 1) \ PEEK B, R$ \ GOSUB 100
50 P = MATCH(T$(5:30), K$ + "D", 2) \ PEEK B, R$ \ GOSUB 100
60 K$ = "OVER THE" \ P = SEARCH(T$ = K$) \ PEEK B, R$ \ GOSUB 100
70 P = MATCH("ABCABD" + T$, T$(1:2), P - P + 1) \ PEEK B, R$ \ GOSUB 100
80 P = SEARCH(T$ = "OVER") \ PEEK B, R$ \ GOSUB 100
90 END
100 FOR I = 1 TO LEN(R$) \ C = ASC(R$(I:1)) \ IF C < 32 OR C > 126 THEN R$(I:1) = "."
110 NEXT I \ PRINT P, R$ \ RETURN
