10 N = 150000
20 REM SEARCH: every place of two-byte keys in a 250-byte text with MATCH, first places with SEARCH
30 S = 0
40 DIM T$(250), K$(2)
50 T$ = ""
60 X = 1
70 FOR I = 1 TO 250
80 X = (X * 71 + 5) MOD 241
90 T$ = T$ + CHR$(65 + X MOD 16)
100 NEXT I
110 FOR R = 1 TO N
120 C = 0
130 FOR K = 1 TO 6
140 K$ = T$(K * 40 - 3:2)
150 P = MATCH(T$, K$, 1)
160 IF P = 0 THEN GOTO 190
170 C = C + P
180 P = MATCH(T$, K$, P + 1) \ GOTO 160
190 C = C + SEARCH(T$ = CHR$(64 + K * 3))
200 NEXT K
210 S = S + C
220 NEXT R
230 PRINT "CS", S
