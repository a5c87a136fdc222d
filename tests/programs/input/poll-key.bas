10 REM Piped keys are typed ahead: a poll takes the next one, an extended
20 REM key as 0 and its scan code; the break test between statements not.
30 FOR I = 1 TO 50 \ NEXT I
40 A$ = INPUT$(-1) + INPUT$(-1) + INPUT$(-1) + INPUT$(-1)
50 PRINT ASC(A$(1,1)), ASC(A$(2,2)), ASC(A$(3,3)), ASC(A$(4,4))
60 INPUT B$
70 PRINT B$
80 PRINT ASC(INPUT$(-1)), LEN(INPUT$(-1, 0))
