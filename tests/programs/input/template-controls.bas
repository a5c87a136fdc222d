10 REM Control bytes that EDIT puts in a template are shown when copied but
20 REM never kept in the line; a line feed is kept and erased as typed.
30 EDIT "A" + CHR$(9) + "B" + CHR$(1) + CHR$(10) + "C"
40 INPUT "", A$
50 PRINT LEN(A$), "[", A$, "]"
60 EDIT "ab" + CHR$(10) + "cd"
70 INPUT "", A$
80 PRINT LEN(A$), "[", A$, "]"
90 INPUT "", A$
100 PRINT LEN(A$), "[", A$, "]"
