10 REM open files are flushed when the program leaves with BYE
20 CREATE "LEFT.TXT" \ OPEN #8, "LEFT.TXT" \ PRINT #8, "data"
30 BYE
