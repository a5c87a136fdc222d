10 N = 15000
20 REM STRINGS: build a string from slices, reverse it a byte at a time, scan it
30 S = 0
40 DIM A$(28), B$(100), T$(100)
50 A$ = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01"
60 FOR R = 1 TO N
70 B$ = ""
80 FOR I = 1 TO 25
90 B$ = B$ + A$(I, I + 3)
100 NEXT I
110 T$ = ""
120 FOR I = 1 TO 100
130 T$ = B$(I:1) + T$
140 NEXT I
150 C = 0
160 FOR I = 1 TO 100
170 IF T$(I:1) = "M" THEN C = C + I
180 NEXT I
190 S = S + C
200 NEXT R
210 PRINT "CS", S
