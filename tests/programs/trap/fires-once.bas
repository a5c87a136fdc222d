10 TRAP 100, L, C
20 X = 1 / 0
100 PRINT "line", L, "code", C
110 TRAP #200
