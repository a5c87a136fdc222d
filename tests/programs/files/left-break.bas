10 REM open files are flushed when the run is stopped as by Ctrl-C (here the end of the keys)
20 CREATE "LEFT.TXT" \ OPEN #8, "LEFT.TXT" \ PRINT #8, "data"
30 K$ = INPUT$(0)
