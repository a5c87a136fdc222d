10 REM open files are flushed when an untrapped error ends the run
20 CREATE "LEFT.TXT" \ OPEN #8, "LEFT.TXT" \ PRINT #8, "data"
30 X = 1 / 0
