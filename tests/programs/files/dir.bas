10 REM without a filter: extensions in lower case, 15 columns apart; host names that are no DOS names are not listed
20 DIR
30 REM with a filter: no extensions, 11 columns apart
40 DIR "bas"
50 REM drive 0 is the current drive, a string ends the arguments
60 DIR 0, "TXT"
80 REM a name that is no DOS name cannot be opened either
90 TRAP 100, L, C \ OPEN #8, "toolongname.txt"
100 PRINT L, C, FILE("lower.txt"), FILE("page.htm")
110 REM DIR$ moves inside the drive, never above its root
120 DIR$ = "SUB" \ DIR \ DIR$ = "DEEP" \ DIR \ DIR$ = "..\.." \ DIR "TXT"
130 DIR$ = "\SUB\DEEP" \ PRINT FILE("DEEPEST.DAT") \ DIR$ = "\"
140 TRAP 150, L, C \ DIR$ = "..\SUB"
150 PRINT L, C \ DIR "BAS"
160 REM a 0 byte ends the path
170 DIR$ = "SUB" + CHR$(0) + "\NOWHERE" \ DIR "TXT" \ DIR$ = "\"
