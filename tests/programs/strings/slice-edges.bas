10 REM one-byte and empty slices, concatenated and prepended, up to the capacity
20 DIM A$(28), B$(12), T$(5)
30 A$ = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01"
40 B$ = "" \ FOR I = 1 TO 5 \ B$ = B$ + A$(I, I + 3) \ NEXT I \ PRINT "[" + B$ + "]", LEN(B$)
50 T$ = "" \ FOR I = 1 TO 8 \ T$ = B$(I:1) + T$ \ NEXT I \ PRINT "[" + T$ + "]", LEN(T$)
60 T$ = "" \ FOR I = 1 TO 8 \ T$ = T$ + B$(I:1) \ NEXT I \ PRINT "[" + T$ + "]"
70 FOR I = 10 TO 14 \ PRINT "[" + B$(I:1) + "]", \ NEXT I \ PRINT
80 E$ = "" \ PRINT "[" + E$(:1) + E$(1:1) + E$(1) + E$(1, 1) + E$(:) + "]", LEN(E$(1:1))
90 B$ = A$(5:0) + A$(29) + A$(3, 2) \ PRINT "[" + B$ + "]", LEN(B$)
100 B$ = A$(27:5) + A$(:2) \ PRINT "[" + B$ + "]"
110 B$ = A$ \ PRINT "[" + B$ + "]"
120 B$ = "XY" \ B$ = B$ + B$ + B$ + B$ + B$ + B$ + B$ \ PRINT "[" + B$ + "]", LEN(B$)
130 T$ = "ABCDE" \ T$ = T$(5:1) + T$ \ PRINT "[" + T$ + "]"
140 T$ = "ABC" \ T$ = T$(2:1) + T$(1:1) + T$(3:1) \ PRINT "[" + T$ + "]"
150 T$ = "ABCDE" \ T$(2:2) = T$(4:1) + "-" \ PRINT "[" + T$ + "]"
160 T$ = "ABCDE" \ T$(2:2) := "" \ PRINT "[" + T$ + "]"
170 T$ = "ABC" \ T$ = T$ * 3 \ PRINT "[" + T$ + "]"
180 C = 0 \ FOR I = 1 TO 28 \ IF A$(I:1) = "M" THEN C = C + I
190 NEXT I \ PRINT C
200 T$ = A$(2)(3:2)(2) \ PRINT "[" + T$ + "]"
210 K$ = "Z" \ K$ = K$ + K$(1:1) \ PRINT "[" + K$ + "]"
