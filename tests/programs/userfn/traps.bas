10 REM a trap armed in the body keeps the call alive; the caller's trap
20 REM abandons the call, its frames and the evaluation that waited for it
30 DEF FNI(X)
40 TRAP 80, L, C
50 Y = 1 / X
60 IF X > 2 THEN Y = Y + FNI(X - 1)
70 RETURN Y
80 PRINT "inside", X, L, C,
90 RETURN -1
100 FN END
110 DEF FNO(X) = 10 / X
120 DEF FNN(X)
130 RETURN FNO(X) + 1
140 FN END
150 PRINT FNI(4), FNI(0)
160 PRINT 2 + FNI(0) * 3
170 TRAP 220, L, C
180 PRINT "before", 5 + FNN(0), "never"
190 PRINT "never"
220 PRINT "caller", L, C
230 REM X keeps the argument of the abandoned call
235 TRAP 260, L, C \ X = 7
240 FOR I = 1 TO 3 \ Z = FNO(I - 2) \ NEXT I
260 PRINT "again", L, C, I, X, FNN(5)
270 GOTO 290
280 REM an error after the call is the caller's, in the caller's line
290 TRAP 310, L, C
300 PRINT FNN(5) / 0
310 PRINT "after", L, C
