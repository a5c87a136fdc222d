10 REM the generator's sequence from start-up, and seeding
20 FOR I = 1 TO 4 \ PRINT RND(0) \ NEXT I
30 PRINT RND(0.5), RND(0)
40 X = RND(0.5) \ PRINT X = 0.87490898370743
50 X = RND(-1) \ PRINT X >= 0 AND X < 1
60 PRINT RND 0 < 1
