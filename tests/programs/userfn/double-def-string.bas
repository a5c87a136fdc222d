10 REM a string name with and without its parameter list is the same function
20 DEF FNA$ = "a"
30 DEF FNA$(X) = "x"
