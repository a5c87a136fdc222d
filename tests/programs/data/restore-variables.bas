10 A = 5 \ B$ = "set" \ C(2) = 7 \ D = 1
20 RESTORE A, B$, C()
30 PRINT A, "[", B$, "]", C(2), D
40 RESTORE Z
