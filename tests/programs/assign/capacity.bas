10 A$ = "123456789012345"
20 PRINT A$
30 A$ = ""
40 PRINT "[" + A$ + "]"
50 A$ = "AB" * 20 \ PRINT A$
60 B$ = A$ + A$ \ PRINT B$
