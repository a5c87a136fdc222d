10 REM the bytes of a call's frame and of its LOCAL frame, read from inside the body:
20 REM snapshot (call stack, channel state, context), its length, the end of the items,
30 REM X's saved value and name, type 5; then Y$'s saved ten spaces, their length, its name, type 7
40 DEF FNB(X)
50 LOCAL Y$
60 Y$ = "ab"
70 FOR K = 5153 TO E \ PRINT PEEK(K), \ NEXT K \ PRINT
80 RETURN X + 1
90 FN END
100 X = 2.5 \ E = 5153 + 48 + 16 - 1 \ PRINT FNB(7), X
110 REM a call waiting for its + operator, its operand below it; a trap armed, in a THEN clause
120 TRAP 140 \ E = E + 8 + 8 \ IF 1 THEN PRINT 1 + FNB(8), X
130 PRINT Y$, LEN(Y$)
140 END
