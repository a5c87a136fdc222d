10 REM A false IF ... THEN line goes on after the reference: the next statement of the line, a block's next statement, or the end of the run
20 FOR I = 1 TO 3
30 IF I = 2 THEN 60 \ PRINT "next statement", I
40 IF 1 THEN [IF I = 3 THEN 70 \ PRINT "in block", I] \ PRINT "after block", I
50 NEXT I \ GOTO 80
60 PRINT "two" \ GOTO 40
70 PRINT "three" \ GOTO 50
80 PRINT "end"
90 IF 0 THEN 10
