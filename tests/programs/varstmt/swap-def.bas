10 REM SWAP DEF exchanges whole variables: arrays of different sizes,
20 REM strings of different capacities, scalars of one chain
30 DIM P(2), Q(5) \ P(2) = 22 \ Q(5) = 55
40 SWAP DEF P(), Q() \ PRINT P(5), Q(2)
50 TRAP 60, L \ X = Q(3) \ PRINT "Q(3) exists"
60 PRINT L \ TRAP 70, L \ X = P(5) \ PRINT "P(5) exists" \ X = P(6)
70 PRINT L
80 DIM S$(3) \ S$ = "ABCDEF" \ T$ = "0123456789AB"
90 SWAP DEF S$, T$ \ PRINT S$, " ", T$ \ S$ = "ABCDEFGHIJKL" \ T$ = "WXYZ" \ PRINT S$, " ", T$
100 A1 = 1 \ A2 = 2 \ A3 = 3 \ A4 = 4 \ A5 = 5
110 SWAP DEF A1, A4 \ PRINT A1, A2, A3, A4, A5
120 SWAP DEF A5, A2 \ PRINT A1, A2, A3, A4, A5
130 SWAP DEF A2, A3, A3, A4 \ PRINT A1, A2, A3, A4, A5
140 B = 1 \ B1 = 2 \ SWAP DEF B, B1 \ SWAP DEF B1, B \ PRINT B, B1
150 FOR I = 1 TO 20 \ SWAP DEF A1, A5 \ NEXT I \ PRINT A1, A5, I
