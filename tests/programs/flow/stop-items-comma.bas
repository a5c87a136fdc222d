10 STOP "no newline",
20 PRINT "never"
