10 REM DIR first ends the line of the channel last printed to, in that channel's own file; a channel closed since takes nothing
20 CREATE "A.TXT" \ CREATE "B.DAT" \ CREATE "C.DAT"
30 OPEN #8, "A.TXT" \ OPEN #9, "B.DAT" \ OPEN #10, "C.DAT"
40 WRITE #9, &"1234", NOMARK \ FILE POS(9) = 0
50 PRINT #8, "X", \ READ #9, &A \ DIR "TXT" \ PRINT #8, "Y"
60 PRINT #10, "Z", \ CLOSE #10 \ DIR "DAT" \ PRINT POS(10)
70 CLOSE
