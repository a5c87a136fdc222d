10 REM The assignment's operator: "=", ":=" on a number, and anything else a Syntax error at its line
20 X = 2 \ PRINT X \ X := 3 \ PRINT X
30 TRAP 35, L, C \ X + 4
35 PRINT "line", L, "code", C
40 TRAP 45, L, C \ X : 5
45 PRINT "line", L, "code", C
50 TRAP 55, L, C \ A(1) + 6
55 PRINT "line", L, "code", C
60 TRAP 65, L, C \ A$ + "7"
65 PRINT "line", L, "code", C
70 PRINT "end", X
