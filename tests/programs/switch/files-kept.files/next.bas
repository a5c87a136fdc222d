10 IF N = 3 THEN [PRINT #8, "after the chain with a list" \ N = 4 \ CHAIN "NEXT", @]
20 PRINT #8, "after the chain with the at-sign" \ CLOSE
30 DIM L$(40) \ OPEN #9, "LOG"
40 INPUT #9, L$ \ PRINT L$ \ IF L$ <> "after the chain with the at-sign" THEN 40
