10 REM after a DELETE the program is linked again: a reference to a deleted line is reported where it stands
20 N = N + 1 \ IF N = 2 THEN 40
30 DELETE 30, 40
40 PRINT "forty"
