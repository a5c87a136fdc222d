10 A$ = "ABCDEF"
20 PRINT A$(3)
30 PRINT A$(2, 4)
40 PRINT A$(2:2)
50 PRINT A$(2:)
60 PRINT A$(:2)
70 PRINT A$(:)
80 PRINT "[" + A$(5, 2) + "]"
90 PRINT "[" + A$(9) + "]"
100 PRINT A$(:9)
110 PRINT A$(2)(2)
120 PRINT A$(2:4)(:2)
130 N = 2 \ PRINT A$(N + 1 : N)
140 PRINT "[" + B$ + "]"
150 B$ = "XYZ" \ PRINT B$(2), A$(1, 1) + B$(:1)
