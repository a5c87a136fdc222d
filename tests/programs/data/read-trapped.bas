10 A = 1 \ TRAP 100, L
20 READ A, B
30 PRINT "never"
100 PRINT "out of data in", L, A \ DATA 7
