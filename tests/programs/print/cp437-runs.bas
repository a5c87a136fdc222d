10 REM Code page 437 on the console: ASCII runs, drawn bytes and obeyed controls between them
20 PRINT "ab" + CHR$(196) + CHR$(196) + "cd" + CHR$(1) + "e" + CHR$(127) + "~", TAB(12), "|"
30 PRINT CHR$(201) + CHR$(205) + CHR$(187), -1.25, %8F2, 3.5, CHR$(9) + "t" + CHR$(7)
40 PRINT CHR$(32) + CHR$(31) + CHR$(128) + CHR$(255) + "z"
