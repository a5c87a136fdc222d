10 REM strings at and past their limits end in the system's own errors; the
20 REM last, a temporary that memory cannot hold, is not one a trap catches
30 N = 0
40 N = N + 1 \ TRAP 900, L, C
50 ON N GOTO 110, 120, 130
110 DIM A$(65535)
120 DIM D$(30000) \ D$ = "AB" * 40000
130 DIM B$(32000) \ B$ = "X" \ FOR I = 1 TO 20 \ B$ = B$ + B$ \ PRINT LEN(B$), \ NEXT
140 PRINT "never"
900 PRINT C, L \ GOTO 40
