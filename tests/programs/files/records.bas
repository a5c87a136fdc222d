10 REM typed records round trip, and what TYP sees before each
20 CREATE "REC.DAT"
30 OPEN #8, "REC.DAT"
40 WRITE #8, 1.5, "AB"
50 FILE POS(8) = 0
60 PRINT TYP(8),
70 READ #8, X
80 PRINT TYP(8),
90 READ #8, A$
100 PRINT TYP(8), X, A$
110 REM zero, a negative, a tiny and a huge number, an empty string
120 FILE POS(8) = 0
130 WRITE #8, 0, -2.5, 1E-60, 9.9999999999999E62, "", 7
140 FILE POS(8) = 0
150 READ #8, A, B, C, D, E$, F
160 PRINT A, B, C, D, LEN(E$), F
170 REM a zero record starts with 0x10, as every number does
180 FILE POS(8) = 0
190 READ #8, &A, &B, %8, &C
200 PRINT A, B, C
210 REM a 300-character string: 0x02, the length high and low
220 DIM S$(300), T$(400) \ S$ = "" \ FOR I = 1 TO 30 \ S$ = S$ + "0123456789" \ NEXT I
230 FILE POS(8) = 0 \ WRITE #8, S$
240 FILE POS(8) = 0 \ READ #8, &A, &B, &C
250 PRINT A, B, C, FILE POS(8)
260 FILE POS(8) = 0 \ READ #8, T$
270 PRINT LEN(T$), T$ = S$
280 REM a string too long for its variable: the rest is skipped
290 FILE POS(8) = 0 \ WRITE #8, "ABCDEFGHIJKLMNOP", 5
300 FILE POS(8) = 0 \ READ #8, U$, N
310 PRINT U$, N
320 REM into a slice only its own characters are replaced
330 V$ = "----------"
340 FILE POS(8) = 0 \ READ #8, V$(3, 4)
350 PRINT V$
360 REM raw bytes and words
370 FILE POS(8) = 0 \ WRITE #8, &"XY", &65, @4660, &"!"
380 FILE POS(8) = 0 \ READ #8, &A, &B, &C, @W, &D
390 PRINT A, B, C, W, D
400 W$ = "...." \ FILE POS(8) = 0 \ READ #8, &W$
410 PRINT W$, LEN(W$)
420 REM TYP: 3 for a byte no record starts with, 0 at a mark inside the data
430 FILE POS(8) = 0 \ WRITE #8, &"z" \ FILE POS(8) = 0 \ PRINT TYP(8),
440 FILE POS(8) = 1 \ PRINT TYP(8), FILE SIZE(8) > 1
450 CLOSE
