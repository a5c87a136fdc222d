10 N = 100
20 REM RECORDS: 1000 typed number records written to a file, then read back and summed
30 S = 0
40 IF FILE("RECS.DAT") = 0 THEN CREATE "RECS.DAT"
50 FOR R = 1 TO N
60 OPEN #8, "RECS.DAT"
70 FOR I = 1 TO 1000 \ WRITE #8, I + 0.25 \ NEXT I
80 CLOSE #8 \ OPEN #8, "RECS.DAT"
90 FOR I = 1 TO 1000 \ READ #8, X \ S = S + X \ NEXT I
100 CLOSE #8
110 NEXT R
120 PRINT "CS", S
