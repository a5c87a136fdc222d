10 REM Typed code page characters are kept; those whose bytes stand for
20 REM signs in program text are no signs in a typed number.
30 INPUT A$
40 PRINT A$, LEN(A$)
50 INPUT A, B
60 PRINT A, B
