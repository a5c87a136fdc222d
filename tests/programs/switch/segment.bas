10 REM plain addresses stay in the variables block through a MERGE and a CHAIN with the at-sign;
20 REM a keep list clears the variables, and with them that choice
30 N = N + 1
40 IF N = 1 THEN [S$ = "abcdefghij" \ P = [S$] \ SEGMENT S$ \ MERGE "MORE"]
50 PRINT "run", N, PEEK(P) = 97
60 IF N = 2 THEN CHAIN "NEXT", @
