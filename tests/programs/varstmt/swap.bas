10 REM SWAP of values: numbers, strings up to the shorter length, elements
20 A$ = "ABC" \ B$ = "WXYZ" \ SWAP A$, B$ \ PRINT A$, " ", B$
30 X = 1 \ Y = 2 \ SWAP X, Y \ PRINT X, Y
40 DIM P(3) \ P(1) = 10 \ P(3) = 30 \ Z = 5 \ SWAP P(1), P(3), Z, P(2) \ PRINT P(1), P(2), P(3), Z
50 C$ = "HELLO" \ SWAP C$(1:2), C$(4:2) \ PRINT C$
60 DIM Q$(2, 4) \ Q$(0) = "AAAA" \ Q$(2) = "BB" \ SWAP Q$(0), Q$(2) \ PRINT Q$(0), " ", Q$(2)
70 D$ = "" \ E$ = "KEEP" \ SWAP D$, E$ \ PRINT "[" + D$ + "]", E$
