10 REM MATCH's string arguments count one level of the depth budget each, as any string operand
20 T$ = "ABCD" \ K$ = "CD"
30 X = ((((((((((((((((((((((((((((((MATCH(T$, K$))))))))))))))))))))))))))))))) \ PRINT 30, X
40 X = (((((((((((((((((((((((((((((((MATCH(T$, K$)))))))))))))))))))))))))))))))) \ PRINT 31, X
