10 REM the numbers SYSTEM only reports cannot be set
20 TRAP 50, L, E
30 READ N \ IF N < 0 THEN END
40 SYSTEM(N) = 1
50 PRINT N, E \ GOTO 20
60 DATA 0, 4, 5, 6, 8, 12, 255, -1
