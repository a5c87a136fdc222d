10 REM numeric parameters take their arguments only once all are read, and
20 REM get their old values back; string parameters take theirs at once, and keep it
30 DEF FNA(X) = X * 2
40 DEF FNP(X, Y) = X * 10 + Y
50 DEF FNC$(A$, B$) = A$ + "/" + B$
60 DEF FNM(X, A$, Y) = X + LEN(A$) * 100 + Y * 10
70 DEF FND(X, X) = X
80 X = 5 \ Y = 1
90 PRINT FNA(X + 1), X
100 PRINT FNP(Y, X), FNP(X, Y), X, Y
110 A$ = "a" \ B$ = "b"
120 PRINT FNC$(B$, A$), A$, B$
130 PRINT FNC$("new", A$), A$, B$
140 PRINT FNM(Y, "abc", X), X, Y, A$
145 REM a name listed twice: the body sees the first argument, the caller its own value
150 PRINT FND(1, 2), X
160 DEF FNL$(A$) = A$
180 PRINT FNL$("a longer argument"), A$
190 DEF FNQ(Q) = Q + FNA(Q)
200 PRINT FNQ(4), Q
210 REM parameters seen for the first time are made from the last one to the first
220 DEF FNV(V1, V2) = V1 - V2
230 PRINT FNV(5, 3), [V2] < [V1], [V1] - [V2]
