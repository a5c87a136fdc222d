10 REM ports, addresses and free variable memory
20 PRINT INP(100), INP 0, INP(65535), ASC(INP(7))
30 DIM A(2, 3) \ PRINT [A(0, 1)] - [A(0, 0)], [A(1, 0)] - [A(0, 0)], [A(1, 2)] - [A(0, 0)]
40 S$ = "ABC" \ PRINT [S$(2)] - [S$], [S$] - [A(2, 3)]
50 F = FREE(0) \ X = 1 \ PRINT F - FREE(0)
60 F = FREE(0) \ DIM B(9) \ PRINT F - FREE(0)
70 PRINT FREE(X) = FREE 0
