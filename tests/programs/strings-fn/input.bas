10 REM INPUT$ reads keys from the console; a negative channel polls: a key waiting, else 0
20 A$ = INPUT$(0, 3) \ PRINT A$, LEN(A$)
30 B$ = INPUT$(0) \ PRINT ASC(B$)
40 PRINT ASC(INPUT$(-1)), LEN(INPUT$(-5, 9))
