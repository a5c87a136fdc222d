10 PRINT "ABC" < "ABD", "AB" < "ABC", "B" > "ABC"
20 PRINT "AB" = "AB ", "AB" = 'AB', "" = "", "" < "A"
30 PRINT "A" <> "B", "B" <= "B", "B" >= "C"
40 A$ = "Q" \ B$ = "Q"
50 PRINT A$ = B$, A$ + "X" > B$
60 PRINT 5 + A$ = B$
70 PRINT (A$ + B$) = "QQ"
80 PRINT 2 * (A$) = "Q" = 2
90 PRINT NOT A$ = "R"
100 PRINT A$ = B$ AND "A" < "B"
