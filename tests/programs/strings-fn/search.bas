10 REM SEARCH over parts of a string variable
20 A$ = "AXBX" \ PRINT SEARCH(A$ = "X"), INDEX, SEARCH(A$ = "X", -1), INDEX
30 B$ = "CAKE" \ PRINT SEARCH(MAX B$ < "M"), INDEX, SEARCH(MIN B$ > "A"), SEARCH(MAX B$ <> "K")
40 PRINT SEARCH(B$ = "Z"), INDEX, SEARCH(B$ = ""), SEARCH(B$ = "CAKES")
50 PRINT SEARCH(B$ >= "K"), SEARCH(B$ <= "B"), SEARCH(B$ > "C")
60 C$ = "ABABAB" \ PRINT SEARCH(C$ = "AB", 2), SEARCH(C$ = "BA", 2), SEARCH(C$ = "AB", -2)
70 PRINT SEARCH(C$(3) = "AB"), INDEX, SEARCH(C$(2:4) = "BA", -1), INDEX
80 D$ = "ZZAAZA" \ PRINT SEARCH(MIN D$ < "ZZ"), INDEX, SEARCH(MAX D$ > "A"), INDEX
90 DIM E$(2, 5) \ E$(1) = "HELLO" \ PRINT SEARCH(E$(1) = "L"), SEARCH(E$(1) = "L", -1)
