10 REM the currency flag right after the percent sign is a format item
20 X = 1234.5
30 PRINT %$10F2, X, -X
40 PRINT %$C12F2, X \ PRINT %$+9F1, X
50 A$ = "%8F3" \ PRINT %A$, X
