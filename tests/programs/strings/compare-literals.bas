10 REM slices compared with literals of both quote kinds, each comparison, each order
20 A$ = "ABMZ"
30 FOR I = 1 TO 5
40 PRINT I, A$(I:1) = "M", A$(I:1) = 'M', A$(I:1) <> "M", A$(I:1) < 'M', A$(I:1) > "M", A$(I:1) <= 'M', A$(I:1) >= "M"
50 NEXT I
60 PRINT A$(5:1) = "", A$(5:1) = '', A$(1:1) = "", A$(1:1) > '', "" < A$(1:1)
70 PRINT A$(1:2) = "AB", A$(1:2) = "A", A$(1:2) > "A", A$(1:2) < "ABC", A$(3:1) = "MZ"
80 PRINT A$(1:1) = "A" AND A$(2:1) = 'B', A$(1:1) + A$(3:1) = "AM", A$(4:1) = "Z" + ""
90 IF A$(3:1) = 'M' THEN PRINT "single" ELSE PRINT "no"
100 IF A$(3:1) <> "M" THEN PRINT "yes" ELSE PRINT "double"
110 X = (A$(2:1) = "B") + 10 \ PRINT X
120 PRINT A$(1:1) = "a", A$(1:1) < "a", CHR$(200) > "A", A$(1:1) = CHR$(65)
130 PRINT "M" = A$(3:1), 'Z' > A$(1:1), A$(2:1) = "B" * 1, A$(2:1) + "" = "B"
