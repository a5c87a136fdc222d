10 REM a function called from the variables of a firing trap fails: its error is reported
20 DEF FNX(X)
30 K = K + 1
40 IF K > 1 THEN Z = 1 / 0
50 RETURN 1
60 FN END
70 TRAP 100, A(FNX(1))
80 Y = 1 / 0
100 PRINT "never"
