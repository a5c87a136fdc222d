10 REM errors inside a range, in a comparison and in a string assignment
20 A$ = "ABCDEF" \ Z = 0
30 TRAP 110, L, C \ IF A$(Z:1) = "A" THEN PRINT "no"
110 PRINT "at", L, C \ TRAP 130, L, C \ B$ = B$ + A$(0, 3)
130 PRINT "at", L, C \ TRAP 150, L, C \ B$ = A$(1:70000) + B$
150 PRINT "at", L, C \ TRAP 170, L, C \ B$ = A$(-1:1)
170 PRINT "at", L, C \ TRAP 190, L, C \ B$ = A$(1 ; 2)
190 PRINT "at", L, C \ TRAP 210, L, C \ IF A$(1:1) = "A THEN PRINT "no"
210 PRINT "at", L, C \ TRAP 230, L, C \ IF A$(1:1) = 5 THEN PRINT "no"
230 PRINT "at", L, C \ TRAP 250, L, C \ B$ = A$(1:1) + 5
250 PRINT "at", L, C \ TRAP 270, L, C \ B$ = 5
270 PRINT "at", L, C \ TRAP 290, L, C \ B$ = A$(1:Q$)
290 PRINT "at", L, C \ TRAP 310, L, C \ B$ = A$(1, 2 + "X")
310 PRINT "at", L, C \ TRAP 330, L, C \ A$(0:1) = "X"
330 PRINT "at", L, C \ TRAP 350, L, C \ B$ = A$(1:1) + A$(Z)
350 PRINT "at", L, C \ TRAP 370, L, C \ IF A$(1:1) = "A" + A$(2:Z/0) THEN PRINT "no"
370 PRINT "at", L, C \ PRINT "[" + A$ + "][" + B$ + "]"
