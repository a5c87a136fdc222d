10 A$ = "X"
20 A$ = "ABC
