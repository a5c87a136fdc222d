10 REM DIR # sends the list to a channel, starting from that channel's column
20 CREATE "A.TXT" \ CREATE "B.TXT"
30 PRINT #1, "printer:", \ DIR #1, "TXT" \ PRINT #1, "with names:", \ DIR #1
