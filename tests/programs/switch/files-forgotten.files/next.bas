10 TRAP 100, L, E
20 PRINT #8, "channel 8 is open"
30 END
100 PRINT "channel 8 is closed:", E \ DIM L$(40) \ OPEN #8, "LOG" \ INPUT #8, L$ \ PRINT L$
