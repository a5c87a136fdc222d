10 REM Box drawing and accented letters in code page 437 (shown as such on a terminal)
20 DIM T$(30), L$(40)
30 T$ = "Caf" + CHR$(130) + " cr" + CHR$(138) + "me, " + CHR$(156) + "5 " + CHR$(171)
40 W = LEN(T$) + 2
50 L$ = CHR$(205) * W
60 PRINT CHR$(201) + L$ + CHR$(187)
70 PRINT CHR$(186) + " " + T$ + " " + CHR$(186)
80 PRINT CHR$(200) + L$ + CHR$(188)
90 PRINT CHR$(176) * 4 + CHR$(177) * 4 + CHR$(178) * 4 + CHR$(219) * 4
100 PRINT CHR$(1) + CHR$(3) + CHR$(14) + " " + CHR$(24) + CHR$(25) + CHR$(26) + CHR$(17)
