10 REM the at-sign keeps every variable; the trap, loops and DATA do not survive
20 TRAP 90
30 A = 1.5 \ B$ = "all" \ DIM C(2) \ C(1) = 3
40 READ X
50 FOR I = 1 TO 3
60 IF I = 2 THEN CHAIN "NEXT", @
70 NEXT I
80 DATA 11, 22
90 PRINT "trapped in the first program"
