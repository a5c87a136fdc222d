10 REM A short tour: decimal arithmetic, strings, subroutines, loops, traps
20 PRINT "zbrun demo" \ PRINT
30 S = 0 \ FOR I = 1 TO 10000 \ S = S + 0.1 \ NEXT
40 PRINT "0.1 added 10000 times:", S
50 PRINT "1/3 =", 1/3, "   2/3 =", 2/3
60 N$ = "decimal" \ PRINT "Backwards: ",
70 FOR I = 7 TO 1 STEP -1 \ PRINT N$(I, I), \ NEXT \ PRINT
80 PRINT /, "  n  n*n  n*n*n"
90 FOR I = 1 TO 5 \ GOSUB 200 \ NEXT
100 PRINT \ TRAP 150, L
110 PRINT "Dividing by zero..."
120 X = 1 / 0
130 PRINT "not reached"
150 PRINT "...was trapped in line", L, ", and the program goes on."
160 END
200 PRINT %3I, I, %5I, I * I, %7I, I * I * I
210 RETURN
