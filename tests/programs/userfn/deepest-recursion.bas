10 REM the deepest recursion the run-time stack holds at the largest memory:
20 REM each level keeps a 48-byte frame (a 34-byte snapshot, its length, the
30 REM end of the items, one parameter and the type byte) of the 60,382 bytes
40 DEF FNR(X)
50 IF X >= 1257 THEN RETURN X
60 RETURN FNR(X + 1) - 1
70 FN END
80 PRINT FNR(1)
90 DEF FNZ
100 D = D + 1
110 IF D >= 1588 THEN RETURN D
120 RETURN FNZ
130 FN END
140 PRINT FNZ
