10 PRINT "next:", A, " ", B$, C(2), C(3), D, " [", E$, "] ", S$, LEN(S$), F
20 REM the subroutine that chained is gone with its frame
30 RETURN
