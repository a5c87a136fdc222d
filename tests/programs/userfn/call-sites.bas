10 REM a call in every kind of operand position; each resumes where it was
20 DEF FNT(X) = X * 10
30 DEF FNN = 2
40 DEF FNS$(A$) = "<" + A$ + ">"
50 DEF FNE$ = "e"
60 DIM A(5), B$(3, 4)
70 A(2) = 7 \ B$(1) = "WXYZ"
80 PRINT 1 + FNT(2) * 3, (FNT(1) + 4) / 2, -FNT(3), FNN ^ FNN
90 PRINT FNS$("ab") + FNE$, FNE$ * FNN, "x" + FNS$(FNE$ + "y") + "z"
100 PRINT FNT(1) = 10, FNS$("q") = "<q>", FNS$("q") < "<r", NOT FNN
110 PRINT A(FNN), B$(FNN - 1)(FNN, FNN + 1), B$(1)(FNN:FNN)
120 PRINT SIN(FNT(0)), LEN(FNS$("abc")), ABS(-FNT(4)), MAX(FNN, 1, FNT(1)), CHR$(64 + FNN)
130 PRINT FNT(FNT(FNN)), FNS$(FNS$(FNE$)), FNT(LEN(FNS$("")))
140 IF FNT(1) > 5 THEN PRINT "then" ELSE PRINT "else"
150 IF FNN = 3 THEN PRINT "then" ELSE PRINT "else"
160 FOR I = FNN TO FNT(1) STEP FNT(FNN) / 5 \ PRINT I, \ NEXT I \ PRINT
170 W = 0 \ WHILE W < FNT(FNN) \ W = W + FNT(1) \ NEXT \ PRINT W
180 ON FNN GOTO 190, 200
190 PRINT "wrong"
200 A(FNN + 1) = FNT(5) \ B$(FNN) = FNS$("set") \ PRINT A(3), B$(2)
210 X = 3 \ X = X + FNT(X) \ PRINT X
220 PRINT "tab", TAB(FNN + 4), "col"
230 PRINT %5F1, FNT(1) / 4, FNS$(STR$(FNN))
240 DEF FNH(X) \ RETURN X + 100
250 FN END
260 PRINT FNH(1), FNH(FNH(2))
