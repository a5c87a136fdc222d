5 REM INPUT in a body; the input ends inside one: stopped there as by Ctrl-C
10 DEF FNI(X)
20 INPUT V
30 RETURN V * X
40 FN END
50 PRINT "got", FNI(2), FNI(3)
60 PRINT FNI(1)
