10 REM each error is trapped and the program stays whole to go on
20 K = 0 \ A = 1 \ TRAP 900, L, E
30 CHAIN ""
40 CHAIN "PROG.BAS"
50 CHAIN "NOSUCH"
60 MERGE "NOSUCH"
70 CHAIN "NEXT", A, Q
80 CHAIN "NEXT" X
90 MERGE "NEXT", 1
100 DELETE 10
110 DELETE X, 20
120 CHAIN "TOOLONGNAME"
130 A$ = "NEXT" \ CHAIN A$, @ X
140 PRINT "done", A, Q \ REM past 16 characters the name is cut
150 CHAIN "NEXT            .BAS"
900 PRINT L, E \ TRAP 900, L, E \ K = K + 1
910 ON K GOTO 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140
920 END
