10 REM a CHAIN without a list flushes the files first, then forgets them
20 CREATE "LOG" \ OPEN #8, "LOG" \ PRINT #8, "written before the chain"
30 CHAIN "NEXT"
