10 REM Loan table: asks for the figures, prints the monthly payment and a
20 REM year-by-year table; asks again after an answer it cannot use.
30 PRINT "Loan table" \ PRINT
40 INPUT "Amount borrowed: ", P
50 INPUT "Yearly interest rate (%): ", R
60 INPUT "Years: ", Y
70 IF P <= 0 OR R < 0 OR Y < 1 OR Y > 40 THEN [PRINT "Those figures make no loan." \ GOTO 40]
80 N = Y * 12 \ I = R / 1200
90 IF I = 0 THEN M = P / N ELSE M = P * I / (1 - (1 + I) ^ -N)
100 M = ROUND(M * 100) / 100
110 PRINT \ PRINT "Monthly payment:", %10F2, M \ PRINT
120 PRINT " Year     Interest    Principal      Balance"
130 B = P
140 FOR K = 1 TO Y
150 T = 0 \ Q = 0
160 FOR J = 1 TO 12
170 U = ROUND(B * I * 100) / 100 \ V = M - U \ IF V > B THEN V = B
180 T = T + U \ Q = Q + V \ B = B - V
190 NEXT J
200 PRINT %5I, K, %13F2, T, Q, B
210 NEXT K
220 PRINT \ INPUT "Another loan (Y/N)? ", A$
230 IF A$(1, 1) = "Y" OR A$(1, 1) = "y" THEN [PRINT \ GOTO 40]
240 PRINT "Goodbye."
