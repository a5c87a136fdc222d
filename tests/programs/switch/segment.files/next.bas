10 N = N + 1 \ PRINT "next", N, PEEK(P) = 97 \ IF N = 3 THEN CHAIN "NEXT", N, S$, P
