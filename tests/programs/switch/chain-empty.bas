10 PRINT "chaining a file with no lines" \ CHAIN "EMPTY"
