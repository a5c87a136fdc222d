10 REM A comma with nothing after it, a space before the next number, a
20 REM number with two points, and the retry of the 1 form.
30 INPUT A, B
40 PRINT A, B
50 INPUT "A=", A, "B=", B
60 PRINT A, B
70 INPUT A, B
80 PRINT A, B
90 INPUT 1 A
100 PRINT A
110 REM A plain string variable is an item; a prompt starts otherwise.
120 INPUT P$, A
130 PRINT P$, A
140 INPUT "" + P$, A
150 INPUT CHR$(62), A
160 INPUT A$, B
170 PRINT A$, B
180 INPUT A
190 INPUT A, B
200 PRINT A, B
