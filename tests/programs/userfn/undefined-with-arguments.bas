10 REM a numeric name with a parameter list is another function than without
20 DEF FNA = 1
30 PRINT FNA
40 PRINT FNA(2)
