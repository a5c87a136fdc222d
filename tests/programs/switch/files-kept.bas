10 REM open files stay open through CHAIN with the at-sign or a keep list, MERGE and DELETE
20 N = N + 1
30 IF N = 1 THEN [CREATE "LOG" \ OPEN #8, "LOG" \ PRINT #8, "first run" \ MERGE "MORE"]
40 IF N = 2 THEN [PRINT #8, "after the merge" \ DELETE 40, 40]
50 IF N = 3 THEN [PRINT #8, "after the delete" \ CHAIN "NEXT", N]
