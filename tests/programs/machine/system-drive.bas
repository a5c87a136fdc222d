10 REM SYSTEM(2) = v selects drive v; 0 keeps the current one; a drive that does not exist is not selected
20 PRINT SYSTEM(2) \ SYSTEM(2) = 0 \ PRINT SYSTEM(2) \ SYSTEM(2) = 3 \ PRINT SYSTEM(2)
30 SYSTEM(2) = 2 \ PRINT SYSTEM(2) \ CHAIN "NEXT"
