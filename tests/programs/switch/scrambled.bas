10 REM scrambled program files are merged and chained as plain ones are
20 PRINT "main" \ MERGE "SMERGE"
