10 FOR I = 5 TO 1
20 PRINT "never"
30 NEXT
40 PRINT "after", I
50 FOR I = 1 TO 0, 2 TO 3 \ PRINT I, \ NEXT \ PRINT
60 FOR I = 1 TO 0 \ FOR J = 1 TO 2 \ PRINT "inner" \ NEXT \ PRINT "never" \ NEXT \ PRINT "nested skipped", I
70 WHILE 0 \ PRINT "never" \ NEXT \ PRINT "while skipped"
80 FOR I = 3 TO 5 STEP -1 \ PRINT "never" \ NEXT \ PRINT "down", I
