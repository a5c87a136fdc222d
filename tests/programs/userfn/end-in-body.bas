10 REM END in a body ends the run, the caller's PRINT unfinished
20 DEF FNE(X)
30 PRINT "in body"
40 IF X THEN END
50 RETURN X
60 FN END
70 PRINT "first", FNE(0)
80 PRINT "second", FNE(1), "never"
90 PRINT "never"
