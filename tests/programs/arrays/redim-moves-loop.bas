10 REM the loop variable lies above the array; each DIM moves it down
20 DIM C(5) \ C(2) = 7
30 FOR K = 1 TO 3 \ PRINT K, C(2) \ DIM C(5) \ C(2) = K \ NEXT K
40 PRINT K, C(2)
50 DIM D$(3) \ D$ = "AB"
60 FOR I = 1 TO 2 \ FOR J = 1 TO 2 \ DIM D$(3) \ PRINT I, J, D$ \ NEXT J \ NEXT I
70 DIM E(3) \ E(1) = 1 \ GOSUB 100 \ PRINT E(1)
80 END
100 FOR L = 1 TO 2 \ DIM E(3) \ E(1) = E(1) + L \ NEXT L \ RETURN
