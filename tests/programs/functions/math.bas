10 REM the listed values of the math library, to the last digit
20 REM (an exponent letter inside a PRINT list would be a name, so small
30 REM and large arguments are assigned first)
40 T = 1E-63 \ U = 1E-40 \ V = 1E60
50 PRINT SQR 2, SQR 0.5, SQR T, SQR 0.01
60 PRINT LOG 2, LOG 1, LOG 0.01, LOG T
70 PRINT LN 2, LN 10
80 PRINT EXP 1, EXP 145, EXP -147.36549, EXP U
90 PRINT SIN 1, SIN 3.1415926535898
100 PRINT COS 0, COS 1.5707963267949, TAN 1
110 PRINT ATN 1, ATN V, ATN -0.5
120 PRINT ASN 1, ASN -1, ACS -1, PI
130 PRINT 2 ^ 10, 2 ^ -2, (-8) ^ 3, 0 ^ 0, 0 ^ -1, 2 ^ 0.5, 10 ^ 62
140 PRINT 2 ^ 3 ^ 2, -2 ^ 2, SQR(16) + 1, SQR 16 + 1
150 X = 4 \ PRINT SQR X * 2, SQR(X * 4)
