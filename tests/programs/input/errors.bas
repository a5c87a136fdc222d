10 TRAP 100, L, C \ INPUT #8, A$
20 TRAP 110, L, C \ INPUT #16, A$
30 TRAP 120, L, C \ EDIT 5
40 TRAP 130, L, C \ INPUT "Value" A
50 TRAP 140, L, C \ INPUT 7, A
60 PRINT "done"
70 END
100 PRINT "error", C, " in", L \ GOTO 20
110 PRINT "error", C, " in", L \ GOTO 30
120 PRINT "error", C, " in", L \ GOTO 40
130 PRINT "error", C, " in", L \ GOTO 50
140 PRINT "error", C, " in", L \ GOTO 60
