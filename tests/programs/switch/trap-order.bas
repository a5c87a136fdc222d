10 REM a missing file is found before the run-time stack is given up, a keep-list name after it:
20 REM the trap armed in the subroutine catches the first, and no longer the second
30 GOSUB 100
40 PRINT "back" \ GOSUB 200
100 TRAP 110, L, E \ CHAIN "NOSUCH"
110 PRINT "trapped", L, E \ RETURN
200 TRAP 110, L, E \ CHAIN "NEXT", Q
