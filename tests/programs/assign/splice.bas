10 A$ = "ABCDEF" \ A$(2:3) = "X" \ PRINT A$
20 A$ = "ABCDEF" \ A$(2:3) := "X" \ PRINT A$
30 A$ = "ABCDEF" \ A$(2:1) := "XYZ" \ PRINT A$
40 A$ = "ABCDEF" \ A$(2:1) := "123456789012" \ PRINT A$
50 A$ = "ABCDEF" \ A$(2:2) := "XY" \ PRINT A$
60 A$ = "ABCDEF" \ A$(7) := "GH" \ PRINT A$
70 A$ = "ABCDEFGH" \ A$(3:1) := "WXYZ" \ PRINT A$
80 A$ = "ABCDEF" \ A$(2:3) := "" \ PRINT A$
90 A$ = "ABCDEF" \ A$(2:3) = "" \ PRINT A$
100 A$ = "ABCDEF" \ A$ := "XY" \ PRINT A$
110 A$ = "ABCDEF" \ A$(2:2) := A$ \ PRINT A$
120 A$ = "ABCDEF" \ A$ = A$(3) \ PRINT A$
130 A$ = "ABCDEF" \ A$(3) = A$ \ PRINT A$
140 X := 5 \ PRINT X
