10 REM a user function's own file access leaves the caller's channels as they were
20 DEF FNB(P) \ FILE POS(9) = P \ READ #9, &A \ PRINT #9, "!" \ RETURN A
30 FN END
40 CREATE "OUT.TXT" \ CREATE "BYTES.DAT" \ OPEN #8, "OUT.TXT" \ OPEN #9, "BYTES.DAT"
50 WRITE #9, &"XYZ"
60 PRINT #8, "before", FNB(1), "after"
70 DIM A$(40) \ FILE POS(8) = 0 \ INPUT #8, A$ \ PRINT A$
80 FILE POS(9) = 0 \ PRINT INPUT$(9, 3)
