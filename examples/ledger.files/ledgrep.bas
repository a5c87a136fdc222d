10 REM LEDGREP: the report, chained from LEDGER with the variables it needs
20 PRINT "LEDGREP, chained with S, N, T, B and A() kept:" \ PRINT #8, "the report: chained to LEDGREP"
30 FOR I = 1 TO N
40 PRINT "  month", %3I, I, %10F2, A(I), "  ",
50 FOR K = 1 TO A(I) / 100 \ PRINT "*", \ NEXT K \ PRINT
60 NEXT I
70 PRINT "  total", %14F2, T, "   average", %8F2, T / N, "   dearest month", %3I, B
80 REM back to the program the application was started as, every variable kept
90 P = SYSTEM(6) \ P$ = "" \ WHILE PEEK(P) > 32 \ P$ = P$ + CHR$(PEEK(P)) \ P = P + 1 \ NEXT
100 CHAIN P$, @
