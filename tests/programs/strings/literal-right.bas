10 REM a quoted literal as the right operand of a comparison or a concatenation: ranges and operators after it, errors inside
20 A$ = "ABMZ" \ B$ = "ab"
30 PRINT A$(3:1) = "XMY"(2:1), A$(1:2) = "ABC"(1, 2), A$ = "ABMZ"(1)(2:3), B$ = "a" + "b", B$ = "ab" * 1
40 IF B$ + B$ = "ab" * 2 THEN PRINT "twice" ELSE PRINT "no"
50 C$ = "x" + "yz"(2:1) + "w" \ PRINT C$
60 IF A$(2:1) < "C" + "" THEN PRINT "below"
70 D$ = B$ + "AXBXC" - "X" \ PRINT D$
72 IF A$(1:1) = "A" AND B$ = "ab" THEN PRINT "both" ELSE PRINT "no"
74 IF A$(1:1) = "B" OR B$ = "ab" THEN PRINT "either"
76 IF A$ = "AB" + "MZ" THEN PRINT "joined"
78 IF (A$(4:1) = "Z") * 2 THEN PRINT "numeric" ELSE PRINT "no"
79 TRAP 80, L, C \ IF A$(1:1) = "A" + 1 THEN PRINT "no"
80 PRINT "at", L, C \ TRAP 90, L, C \ IF A$ = "ABMZ"(0:1) THEN PRINT "no"
90 PRINT "at", L, C \ TRAP 100, L, C \ IF A$ = "ABMZ"(1:70000) THEN PRINT "no"
100 PRINT "at", L, C \ TRAP 110, L, C \ IF A$ = "AB" + 5 THEN PRINT "no"
110 PRINT "at", L, C \ TRAP 120, L, C \ C$ = B$ + "ab"(1:1/0)
120 PRINT "at", L, C \ TRAP 130, L, C \ C$ = B$ + "ab
130 PRINT "at", L, C, C$
