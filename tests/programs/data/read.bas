10 DATA 1, 2
20 READ A, B \ PRINT A, B
30 PRINT "x" \ DATA 3, "four", 'fi"ve'
40 READ C, D$, F$ \ PRINT C, D$, F$
50 DATA -1.5, 2E3, +.5, 1E-3
60 READ A, B, C, D \ PRINT A, B, C, D
