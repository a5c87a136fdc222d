10 REM a body without RETURN that runs past the last line ends the run
20 PRINT "start", FNA(1), "never"
30 DEF FNA(X)
40 PRINT "body"
