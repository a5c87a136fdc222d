10 REM a keep list: only the named variables survive, with their values
20 A = 5 \ B$ = "kept" \ DIM C(3) \ C(2) = 7 \ D = 9 \ E$ = "gone"
30 DIM S$(24) \ S$ = "a longer string, kept" \ F = 4
40 GOSUB 100
50 PRINT "not here"
100 CHAIN "NEXT", A, S$, B$, C(), A, F
