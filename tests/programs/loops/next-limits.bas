5 REM NEXT by 1 against negative, zero, fractional and tiny limits
10 FOR I = 1 TO -3 \ PRINT "never" \ NEXT \ PRINT I
20 FOR I = 1 TO 0 \ PRINT "never" \ NEXT \ PRINT I
30 FOR I = 0.5 TO 0 \ PRINT "never" \ NEXT \ PRINT I
40 FOR I = 1 TO 3.5 \ PRINT I, \ NEXT \ PRINT I
50 FOR I = 1 TO 1E-5 \ PRINT I, \ NEXT \ PRINT I
60 FOR I = 8 TO 12 \ PRINT I, \ NEXT \ PRINT I
70 L = 3 \ FOR I = 1 TO L \ PRINT I, \ NEXT \ PRINT I
80 FOR I = 1 TO 2 \ FOR J = 1 TO -1 \ NEXT \ PRINT I, J, \ NEXT \ PRINT
