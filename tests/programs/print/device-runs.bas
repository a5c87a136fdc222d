10 REM Runs of characters to the console, printer and auxiliary port: control characters inside
20 REM a string, a column past 255, every number form, TAB after each
30 DIM A$(200)
40 Y = 1.2E-14 \ Z = 1E10 \ A$ = "" \ FOR I = 1 TO 200 \ A$ = A$ + CHR$(48 + I MOD 10) \ NEXT I
50 FOR C = 0 TO 2
60 PRINT #C, "AB" + CHR$(8) + "C", TAB(6), "x"
70 PRINT #C, "12" + CHR$(13) + "3", TAB(4), "y"
80 PRINT #C, "L" + CHR$(10) + "M", TAB(3), "z"
90 PRINT #C, A$, A$, TAB(150), "w"
100 PRINT #C, %8F2, 1.005, -.5, %6I, 7, %10E2, 123.456, 1234, -.001, TAB(70), "u"
110 PRINT #C, 1.5, -2, .001, Y, -Y * Z, 12345678901234, 0, TAB(60), "v"
120 NEXT C
