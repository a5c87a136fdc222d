10 REM only a DEF that starts its line defines a function; one later in a line
20 REM is passed over when it runs, its body with it
30 PRINT "start" \ DEF FNA(X) = X * 2
40 X = 1 \ DEF FNB(X)
50 PRINT "never"
60 FN END
70 PRINT "after"
80 PRINT FNA(1)
