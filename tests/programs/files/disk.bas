10 REM what each statement leaves on the drive
20 CREATE "THREE.DAT" \ OPEN #8, "THREE.DAT" \ WRITE #8, &"ABC" \ CLOSE #8
30 REM two channels on one file share its buffers; closing one keeps the other
40 CREATE "TWO.DAT" \ OPEN #8, "TWO.DAT" \ OPEN #9, "two.dat"
50 WRITE #8, &"HELLO" \ READ #9, %1, &A \ PRINT A
60 CLOSE #8 \ WRITE #9, %5, &" WORLD" \ PRINT FILE SIZE(9) \ CLOSE #9
70 REM FILE SIZE cuts at the next flush; to 0 leaves an empty file
80 OPEN #8, "LONG.DAT" \ PRINT FILE SIZE(8), \ FILE SIZE(8) = 12 \ PRINT FILE SIZE(8) \ CLOSE
90 CREATE "EMPTY.DAT" \ OPEN #8, "EMPTY.DAT" \ WRITE #8, &"XYZ" \ FILE SIZE(8) = 0 \ CLOSE
100 REM a mark follows written data (a read past it takes it into the size); NOMARK as the last item places none
110 CREATE "MARK.DAT" \ OPEN #8, "MARK.DAT" \ WRITE #8, &"XYZ"
120 READ #8, &M \ PRINT FILE POS(8), M, FILE SIZE(8)
130 FILE POS(8) = 0 \ WRITE #8, &"A"
140 CREATE "NOMARK.DAT" \ OPEN #9, "NOMARK.DAT" \ WRITE #9, &"XYZ" \ FILE POS(9) = 0 \ WRITE #9, &"A", NOMARK
150 CLOSE
160 REM PRINT to a file: CR LF line ends, a mark after every character
170 CREATE "TEXT.TXT" \ OPEN #10, "TEXT.TXT" \ PRINT #10, "AB" \ PRINT #10, "CD", 12
180 PRINT FILE SIZE(10), POS(10) \ READ #10, &M \ PRINT M
190 NOMARK 1 \ FILE POS(10) = 0 \ PRINT #10, "E", \ READ #10, &M \ PRINT M \ NOMARK 0 \ CLOSE
200 REM ERASE closes every channel on the file first
210 CREATE "GONE.DAT" \ OPEN #8, "GONE.DAT" \ OPEN #12, "GONE.DAT" \ WRITE #8, &"lost"
220 ERASE "GONE.DAT" \ PRINT FILE("GONE.DAT")
230 TRAP 240, L, C \ WRITE #12, 1
240 PRINT "channel 12:", L, C
250 REM RENAME refuses an existing name and leaves both files
260 TRAP 270, L, C \ RENAME "OLD.TXT", "KEEP.TXT"
270 PRINT "rename:", L, C \ RENAME "OLD.TXT", "NEW.TXT" \ PRINT FILE("OLD.TXT"), FILE("NEW.TXT")
280 REM CLOSE # of a channel that is not open does nothing
290 CLOSE #5 \ PRINT "done"
300 REM WRITE # alone flushes with the size every channel on the file has written
310 CREATE "FLUSH1.DAT" \ OPEN #8, "FLUSH1.DAT" \ WRITE #8, &"ABC" \ WRITE #8 \ CLOSE
320 CREATE "FLUSH2.DAT" \ OPEN #8, "FLUSH2.DAT" \ OPEN #9, "FLUSH2.DAT" \ WRITE #9, &"XYZ" \ WRITE #8 \ CLOSE
