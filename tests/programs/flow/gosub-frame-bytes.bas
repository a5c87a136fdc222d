10 REM the 17 bytes a GOSUB leaves on an empty stack, from each kind of call site
20 TRAP 900 \ READ D
30 GOSUB 100
40 GOSUB 100 \ PRINT "after separator"
50 IF 1 THEN GOSUB 100 ELSE PRINT "never"
60 IF 1 THEN [GOSUB 100] ELSE PRINT "never"
70 IF 1 THEN [PRINT "block" \ GOSUB 100 \ PRINT "still block"]
80 ON 2 GOSUB 90, 100
90 ON 1 GOSUB 100, 90 \ PRINT "after list"
95 GOSUB 100 REM a remark
96 END
100 FOR K = 5153 TO 5169 \ PRINT PEEK(K), \ NEXT K \ PRINT
110 RETURN
800 DATA 1, 2
900 PRINT "trapped"
