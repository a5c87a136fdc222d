10 REM a string saved by LOCAL in a body that no longer fits its variable at
20 REM RETURN: "Length" in the RETURN's line, caught by the caller's trap
30 DIM T$(3)
40 DEF FNA(X)
50 LOCAL S$
60 SWAP DEF S$, T$
70 RETURN X
80 FN END
90 S$ = "abcdefgh" \ T$ = "xyz"
100 TRAP 120, L, C
110 PRINT FNA(1)
120 PRINT L, C, S$, T$
