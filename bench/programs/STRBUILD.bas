10 N = 20000
20 REM STRBUILD: strings built a byte at a time with CHR$ and MOD, then sliced and compared
30 S = 0
40 DIM S$(200)
50 FOR R = 1 TO N
60 S$ = ""
70 FOR I = 1 TO 200
80 S$ = S$ + CHR$(65 + (I MOD 26))
90 NEXT I
100 C = 0
110 FOR I = 1 TO 196 STEP 5
120 IF S$(I:3) < "MNO" THEN C = C + I
130 NEXT I
140 S = S + LEN(S$) + C
150 NEXT R
160 PRINT "CS", S
