10 REM slice bounds read from a literal, a scalar and an expression: 0, negative, fractional, 255 and past it
20 DIM A$(255) \ A$ = "ABCDEFGH" \ FOR I = 1 TO 246 \ A$ = A$ + "x" \ NEXT I \ A$ = A$ + "Z"
30 DATA 1, 0, -1, 1.5, 2.5, 2.4999, 254, 255, 256, 300, 65535, 65536, -0.5
40 FOR J = 1 TO 13 \ READ K \ TRAP 200, L, C
50 N = 0
60 IF A$(K:2) = "BC" THEN N = N + 1
70 IF A$(K, K + 1) < "C" THEN N = N + 10
80 IF A$(254:K) >= "xZ" THEN N = N + 100
90 PRINT K, N, LEN(A$(K:1) + A$(K)), "[" + A$(K:3) + "]" + "[" + A$(253, K) + "]"
100 GOTO 210
200 PRINT K, "error", C, L
210 NEXT J
220 IF A$(255:1) = "Z" AND A$(255) = 'Z' AND A$(256:1) = "" THEN PRINT LEN(A$), "last"
230 IF A$(2.5:2) = "BC" THEN PRINT "fraction"
240 K = 0 \ IF A$(K:1) = "A" THEN PRINT "no"
