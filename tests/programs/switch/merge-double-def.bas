10 REM definitions are registered again after a MERGE: a second one names the merged line
20 DEF FNA(X) = X
30 PRINT FNA(1) \ MERGE "MORE"
