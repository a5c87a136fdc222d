10 REM recursive functions unwind level by level, each level's parameters restored
20 DEF FNF(N)
30 IF N < 2 THEN RETURN N
40 RETURN FNF(N - 1) + FNF(N - 2)
50 FN END
60 DEF FNK(N) = N * 0 + 1
70 DEF FNA(M, N)
80 IF M = 0 THEN RETURN N + 1
90 IF N = 0 THEN RETURN FNA(M - 1, 1)
100 RETURN FNA(M - 1, FNA(M, N - 1))
110 FN END
120 DEF FNR$(A$)
130 IF LEN(A$) < 2 THEN RETURN A$
135 REM A$ is the inner calls' too: its first byte is kept where they cannot reach it
140 LOCAL B$ \ B$ = A$(1:1) \ RETURN FNR$(A$(2)) + B$
150 FN END
160 DEF FNT(N)
170 PRINT N,
180 IF N > 0 THEN X = FNT(N - 1)
190 PRINT N,
200 RETURN N
210 FN END
220 N = 99 \ M = 98
230 PRINT FNF(15), FNA(2, 3), N, M
240 A$ = "recursion" \ B$ = "b" \ PRINT FNR$(A$), A$, B$
250 PRINT FNT(3), N
