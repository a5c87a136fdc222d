10 REM bit fields, bit 0 the top bit of the first byte
20 S$ = CHR$(165) \ PRINT BITS(S$, 0:4), BITS(S$, 4:4), BITS(S$, 7), BITS(S$, 0:8)
30 BITS(S$, 4:4) = 19 \ PRINT ASC(S$)
40 T$ = "AB" \ BITS(T$, 6:4) = 15 \ PRINT ASC(T$), ASC(T$(2)), BITS(T$, 6:4), BITS(T$, 0:16)
50 U$ = CHR$(0) + CHR$(0) + CHR$(0) \ BITS(U$, 7:16) = 65535 \ PRINT ASC(U$), ASC(U$(2)), ASC(U$(3))
60 PRINT BITS(U$, 7:16), BITS(U$, 6:16), BITS(U$, 8:16)
70 BITS(U$, 9:14) = 0 \ PRINT ASC(U$), ASC(U$(2)), ASC(U$(3))
80 V$ = "XYZ" \ BITS(V$(2), 0:8) = 65 \ PRINT V$, BITS(V$(3:1), 1:7)
90 DIM W$(2, 3) \ W$(1) = "ABC" \ BITS(W$(1), 23) = 0 \ PRINT W$(1)
