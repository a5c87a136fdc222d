10 REM a switch inside a user function ends the call with the run; the definitions go with the text
20 DEF FNC(X)
30 IF X > 0 THEN CHAIN "NEXT", @
40 RETURN X
50 FN END
60 DEF FND(X) = X * 2
70 A = 5 \ PRINT "before", FNC(0) + FND(1)
80 PRINT "into the switch" \ PRINT FNC(1) + 100
90 PRINT "not here"
