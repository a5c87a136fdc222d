10 REM a string grown from itself: S$ = S$ + ..., cut at its capacity, changed in the middle, errors inside
20 DEF FNA(X)
30 S$ = "Q" \ RETURN X + 65
40 FN END
50 DIM S$(5), T$(40)
60 S$ = "" \ FOR I = 1 TO 8 \ S$ = S$ + CHR$(64 + I) \ NEXT I \ PRINT "[" + S$ + "]"
70 S$ = "" \ S$ = S$ + CHR$(65, 67) \ PRINT "[" + S$ + "]"
80 S$ = S$ + CHR$(67, 65) \ PRINT "[" + S$ + "]"
90 S$ = "" \ S$ = S$ + CHR$(65, 70)(2:2) \ PRINT "[" + S$ + "]"
100 S$ = "x" \ S$ = S$ + CHR$(65) * 3 \ PRINT "[" + S$ + "]"
110 S$ = "x" \ S$ = S$ + CHR$(66) + "y" \ PRINT "[" + S$ + "]"
120 S$ = "ab" \ S$ = S$ + CHR$(FNA(1)) \ PRINT "[" + S$ + "]"
130 S$ = "ab" \ S$ = S$ \ PRINT "[" + S$ + "]"
140 S$ = "ab" \ S$ = S$ + S$ + CHR$(49) \ PRINT "[" + S$ + "]"
150 T$ = "" \ FOR I = 1 TO 30 \ T$ = T$ + CHR$(65 + (I MOD 26)) \ NEXT I \ PRINT T$, LEN(T$)
160 N$ = N$ + CHR$(65) \ PRINT "[" + N$ + "]"
165 T$ = "v" \ T$ = T$ + CHR$(65 + N1) \ DIM Z(3) \ T$ = T$ + CHR$(66 + Z(2) + N2) \ PRINT T$, N1, N2
170 T$ = "t" \ IF T$ = "t" THEN T$ = T$ + CHR$(50) ELSE T$ = T$ + CHR$(51)
180 PRINT T$ \ IF T$ = "u" THEN PRINT "no" ELSE T$ = T$ + CHR$(52) + T$
190 PRINT T$
200 S$ = "e" \ TRAP 210, L, C \ S$ = S$ + CHR$(70000)
210 PRINT "at", L, C, S$ \ TRAP 220, L, C \ S$ = S$ + CHR$(1 / 0)
220 PRINT "at", L, C, S$ \ TRAP 230, L, C \ S$ = S$ + CHR$ 65
230 PRINT "at", L, C, S$ \ TRAP 240, L, C \ S$ = S$ + CHR$(65
240 PRINT "at", L, C, S$ \ TRAP 250, L, C \ S$ = S$ + CHR$(-1)
250 PRINT "at", L, C, S$ \ TRAP 260, L, C \ S$ = S$ + CHR$(65, 1 / 0)
260 PRINT "at", L, C, S$ \ TRAP 270, L, C \ S$ = S$ + CHR$(65)(0:1)
270 PRINT "at", L, C, S$ \ TRAP 280, L, C \ S$ = S$ + CHR$(65) + 5
280 PRINT "at", L, C, S$ \ TRAP 290, L, C \ S$ = S$ + CHR$("A")
290 PRINT "at", L, C, S$ \ TRAP 300, L, C \ S$ = S$ - CHR$(65)
300 PRINT "at", L, C, S$
