10 REM LEN as a statement, and CALL, whose routine returns at once
20 U$ = "HELLO" \ LEN(U$) = 0 \ PRINT "[" + U$ + "]" \ LEN(U$) = 5 \ PRINT U$
30 LEN(U$) = 10 \ PRINT "[" + U$ + "]" \ LEN(U$) = 2 \ PRINT U$
40 DIM V$(1, 4) \ V$(1) = "AB" \ LEN(V$(1)) = 4 \ PRINT "[" + V$(1) + "]"
50 DIM R$(16), W$(16) \ R$ = "ABCDEFGHIJKLMNOP" \ CALL 0, R$, W$ \ PRINT W$, LEN(W$)
60 DIM X$(20) \ X$ = "-" * 20 \ CALL 1:2, "0123456789ABCDEF", X$ \ PRINT X$, LEN(X$)
70 LEN(X$) = 20 \ CALL 5, R$, X$(3:16) \ PRINT X$, LEN(X$)
80 CALL 7 \ CALL 0, R$ \ PRINT "no result asked"
