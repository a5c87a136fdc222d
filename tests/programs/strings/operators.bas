10 PRINT "ABC" + "DEF"
20 PRINT "HELLO" - "L"
30 PRINT "ABC" - ""
40 PRINT "HELLO" - "LOH"
50 PRINT "AB" * 3
60 PRINT "[" + "AB" * 0 + "]"
70 PRINT "AB" * 2 + "C"
80 PRINT "AB" * 2 * 2
90 PRINT "ABCD" MIN "BBB", "ABCD" MAX "BBB"
100 PRINT "@@@" OR ("ABC" MATCH "ABD")
110 PRINT "a" AND "_", "A" OR " ", "A" XOR " "
120 PRINT "@" OR NOT ("A" EQV "B")
130 B$ = NOT (NOT "A" + "B") \ PRINT B$, NOT "A" + "B" = NOT "AB"
140 PRINT 'SAY "HI"', "IT'S"
150 B$ = ("AB" + "CD")(2, 3) \ PRINT "HELLO"(2:3), "HELLO"(2)(2), B$
160 PRINT "X" + "AB" AND "a"
