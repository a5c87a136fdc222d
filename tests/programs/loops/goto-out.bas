10 FOR I = 1 TO 3
20 PRINT I,
30 IF I = 2 THEN 60
40 NEXT
50 PRINT "ended at the first NEXT", I \ END
60 PRINT "out" \ NEXT \ PRINT "not reached"
