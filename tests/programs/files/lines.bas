10 REM INPUT from a file: CR LF ends a line, LF CR stays inside it as an LF
20 DIM A$(300), B$(300)
30 OPEN #8, "TEXT.TXT"
40 WHILE TYP(8) <> 0
50 INPUT #8, "a prompt is dropped", A$
60 PRINT LEN(A$), "[", A$, "]"
70 NEXT
80 PRINT FILE POS(8), FILE SIZE(8)
90 REM a line longer than 256 characters: the rest is the next line; one of 256 is one line
100 OPEN #9, "LONG.TXT"
110 INPUT #9, A$, B$, C$ \ PRINT LEN(A$), LEN(B$), C$
120 INPUT #9, A$, C$ \ PRINT LEN(A$), C$, "  (a line of just 256 characters)"
130 REM text written by PRINT reads back; at its end there is nothing left
140 CREATE "OUT.TXT" \ OPEN #10, "OUT.TXT"
150 PRINT #10, "one", 2 \ PRINT #10, "three"
160 FILE POS(10) = 0 \ INPUT #10, A$, B$
170 PRINT A$, "/", B$
180 TRAP 200, L, C
190 INPUT #10, A$
200 PRINT L, C
210 REM INPUT$ takes bytes as they are
220 FILE POS(10) = 0 \ PRINT INPUT$(10, 5), "|", ASC(INPUT$(10)), FILE POS(10)
