1 REM ten files written in turns through eight buffers: each reads back whole, before CLOSE and after it
5 DIM X$(20), Y$(20)
10 FOR F = 0 TO 9 \ N$ = "F" + CHR$(48 + F) \ CREATE N$ \ OPEN #F + 2, N$ \ NEXT F
20 FOR I = 1 TO 200 \ FOR F = 0 TO 9
30 WRITE #F + 2, &CHR$(65 + F) + STR$(I) + CHR$(97 + (I MOD 26)) + "........"
40 NEXT F \ NEXT I
50 FOR F = 0 TO 9 \ FILE POS(F + 2) = 0 \ NEXT F
60 E = 0 \ FOR I = 1 TO 200 \ FOR F = 0 TO 9
70 X$ = CHR$(65 + F) + STR$(I) + CHR$(97 + (I MOD 26)) + "........" \ Y$ = X$ \ READ #F + 2, &Y$
80 IF X$ <> Y$ THEN E = E + 1
90 NEXT F \ NEXT I
100 PRINT "errors", E, FILE SIZE(2)
110 CLOSE
120 FOR F = 0 TO 9 \ N$ = "F" + CHR$(48 + F) \ OPEN #F + 2, N$ \ NEXT F
130 E = 0 \ FOR I = 1 TO 200 \ FOR F = 0 TO 9
140 X$ = CHR$(65 + F) + STR$(I) + CHR$(97 + (I MOD 26)) + "........" \ Y$ = X$ \ READ #F + 2, &Y$
150 IF X$ <> Y$ THEN E = E + 1
160 NEXT F \ NEXT I
170 PRINT "errors", E, FILE SIZE(2), FILE SIZE(11)
