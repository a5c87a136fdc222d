10 N = 2000
20 REM LEDGER: a small stock ledger run N times: DATA, GOSUB and ON GOSUB, IF blocks,
30 REM FOR and WHILE, arrays of one and two dimensions, string building, searching,
40 REM sorting and a report through formatted PRINT to the printer channel
50 S = 0
60 DIM N$(11, 12), P(11), Q(11), V(11), M(11, 3), W(40), H(9), Y(11, 11), O(11, 11)
70 DIM A$(40), B$(40), C$(60), E$(160)
100 FOR R = 1 TO N
110 X = 7
120 E = 0
130 F = 0
140 G = 0
150 GOSUB 1000
160 GOSUB 1200
170 GOSUB 4000
180 GOSUB 2000
190 GOSUB 2200
200 GOSUB 2400
210 GOSUB 2600
220 GOSUB 2800
230 GOSUB 3000
240 GOSUB 3200
250 GOSUB 3400
260 GOSUB 3600
270 GOSUB 3800
272 GOSUB 4400
274 GOSUB 4600
276 GOSUB 4800
280 S = S + E + F + G
290 NEXT R
300 PRINT "CS", S
310 END
1000 REM the items, from their DATA
1010 RESTORE 9000
1020 FOR I = 1 TO 11
1030 READ N$(I), P(I), Q(I)
1040 NEXT I
1050 RETURN
1200 REM sixty transactions from a generator, each of one of four kinds
1210 FOR K = 1 TO 60
1220 X = (X * 61 + 17) MOD 1009
1230 I = X MOD 11 + 1
1240 T = INT(X / 300) + 1
1250 ON T GOSUB 1300, 1400, 1500, 1600
1260 NEXT K
1270 RETURN
1300 REM a sale, when the stock allows it
1310 A = X MOD 7 + 1
1320 IF Q(I) >= A THEN [Q(I) = Q(I) - A \ E = E + A * P(I)] ELSE [F = F + 1]
1330 RETURN
1400 REM a purchase at three quarters of the price
1410 A = X MOD 13 + 5
1420 Q(I) = Q(I) + A
1430 G = G + A * INT(P(I) * 3 / 4)
1440 RETURN
1500 REM goods returned
1510 A = X MOD 3 + 1
1520 Q(I) = Q(I) + A
1530 E = E - A * P(I)
1540 RETURN
1600 REM an audit: the items low in stock
1610 C = 0
1620 FOR J = 1 TO 11
1630 IF Q(J) < 20 THEN C = C + 1
1640 NEXT J
1650 F = F + C
1660 RETURN
2000 REM the value of the stock, its mean and spread
2010 D = 0
2020 FOR I = 1 TO 11
2030 V(I) = P(I) * Q(I)
2040 D = D + V(I)
2050 W(I) = V(I)
2060 NEXT I
2070 Z = D / 11
2080 U = 0
2090 FOR I = 1 TO 11
2100 U = U + (V(I) - Z) * (V(I) - Z)
2110 NEXT I
2120 U = SQR(U / 11)
2130 S = S + D + U
2140 RETURN
2200 REM the values and nineteen more, sorted largest first
2210 FOR I = 12 TO 30
2220 X = (X * 61 + 17) MOD 1009
2230 W(I) = X
2240 NEXT I
2250 FOR I = 1 TO 29
2260 FOR J = 1 TO 30 - I
2270 IF W(J) < W(J + 1) THEN [T = W(J) \ W(J) = W(J + 1) \ W(J + 1) = T]
2280 NEXT J
2290 NEXT I
2300 FOR I = 1 TO 30 STEP 3
2310 S = S + W(I) * I
2320 NEXT I
2330 RETURN
2400 REM the report: names padded with dots, quantities in digits, to the printer
2410 FOR I = 1 TO 11
2420 A$ = N$(I)
2430 WHILE LEN(A$) < 12
2440 A$ = A$ + "."
2450 NEXT
2460 T = Q(I)
2470 GOSUB 4200
2480 C$ = A$ + " " + B$
2490 PRINT #1, C$, %10F2, V(I), %6I, Q(I)
2500 S = S + LEN(C$) + VAL(B$)
2510 NEXT I
2520 RETURN
2600 REM each name shifted letter by letter, and shifted back
2610 FOR I = 1 TO 11
2620 A$ = N$(I)
2630 B$ = ""
2640 FOR J = 1 TO LEN(A$)
2650 T = ASC(A$(J:1)) - 65
2660 B$ = B$ + CHR$(65 + (T + I) MOD 26)
2670 NEXT J
2680 C$ = ""
2690 FOR J = 1 TO LEN(B$)
2700 T = ASC(B$(J:1)) - 65
2710 C$ = C$ + CHR$(65 + (T + 26 - I) MOD 26)
2720 NEXT J
2730 IF C$ = A$ THEN S = S + 1
2740 IF B$ > A$ THEN S = S + 2
2750 NEXT I
2760 RETURN
2800 REM every name looked up in a catalogue string, and its separators counted
2810 E$ = ""
2820 FOR I = 1 TO 11
2830 E$ = E$ + N$(I) + "/"
2840 NEXT I
2850 FOR I = 11 TO 1 STEP -1
2860 T = MATCH(E$, N$(I) + "/", 1)
2870 S = S + T
2880 NEXT I
2890 C = 0
2900 T = MATCH(E$, "/", 1)
2910 IF T = 0 THEN GOTO 2950
2920 C = C + 1
2930 T = MATCH(E$, "/", T + 1)
2940 GOTO 2910
2950 S = S + C
2960 RETURN
3000 REM the steps of the 3n + 1 walk from twenty numbers
3010 FOR I = 21 TO 40
3020 T = I
3030 C = 0
3040 WHILE T > 1
3050 IF T MOD 2 = 0 THEN T = T / 2 ELSE T = 3 * T + 1
3060 C = C + 1
3070 NEXT
3080 W(I) = C
3090 S = S + C
3100 NEXT I
3110 RETURN
3200 REM movements by item and quarter, summed by quarter
3210 FOR I = 1 TO 11
3220 FOR J = 0 TO 3
3230 M(I, J) = (Q(I) * (J + 1) + P(I)) MOD 17
3240 NEXT J
3250 NEXT I
3260 FOR J = 0 TO 3
3270 T = 0
3280 FOR I = 1 TO 11
3290 T = T + M(I, J)
3300 NEXT I
3310 S = S + T * (J + 1)
3320 NEXT J
3330 RETURN
3400 REM a histogram of the distances from 500
3410 FOR I = 0 TO 9
3420 H(I) = 0
3430 NEXT I
3440 FOR I = 1 TO 40
3450 T = W(I) - 500
3460 B = INT(ABS(T) / 200)
3470 IF B > 9 THEN B = 9
3480 H(B) = H(B) + SGN(T) + 2
3490 NEXT I
3500 FOR I = 0 TO 9
3510 S = S + H(I) * (I + 1)
3520 NEXT I
3530 RETURN
3600 REM the primes among the odd numbers from 101 to 159, by trial division
3610 C = 0
3620 FOR I = 101 TO 160 STEP 2
3630 J = 3
3640 L = 1
3650 WHILE J * J <= I
3660 IF I MOD J = 0 THEN L = 0
3670 J = J + 2
3680 NEXT
3690 C = C + L
3700 NEXT I
3710 S = S + C
3720 RETURN
3800 REM the names in order, by a bubble sort of strings
3810 FOR I = 1 TO 10
3820 FOR J = 1 TO 11 - I
3830 IF N$(J) > N$(J + 1) THEN [A$ = N$(J) \ N$(J) = N$(J + 1) \ N$(J + 1) = A$]
3840 NEXT J
3850 NEXT I
3860 FOR I = 1 TO 11
3870 S = S + ASC(N$(I)) * I
3880 NEXT I
3890 RETURN
4000 REM price changes, read until the end mark
4010 RESTORE 9200
4020 READ A$, T
4030 IF A$ = "END" THEN RETURN
4040 FOR I = 1 TO 11
4050 IF N$(I) = A$ THEN P(I) = P(I) + T
4060 NEXT I
4070 GOTO 4020
4200 REM the digits of T, a whole number of at least 0, into B$
4210 B$ = ""
4220 B$ = CHR$(48 + T MOD 10) + B$
4230 T = INT(T / 10)
4240 IF T > 0 THEN GOTO 4220
4250 RETURN
4400 REM one generation of a pattern on a ten by ten grid, its live cells counted
4410 FOR I = 1 TO 10
4420 FOR J = 1 TO 10
4430 X = (X * 61 + 17) MOD 1009
4440 IF X MOD 3 = 0 THEN Y(I, J) = 1 ELSE Y(I, J) = 0
4450 NEXT J
4460 NEXT I
4470 C = 0
4480 FOR I = 1 TO 10
4490 FOR J = 1 TO 10
4500 A = Y(I - 1, J - 1) + Y(I - 1, J) + Y(I - 1, J + 1) + Y(I, J - 1)
4510 A = A + Y(I, J + 1) + Y(I + 1, J - 1) + Y(I + 1, J) + Y(I + 1, J + 1)
4520 O(I, J) = 0
4530 IF A = 3 THEN O(I, J) = 1
4540 IF A = 2 THEN O(I, J) = Y(I, J)
4550 C = C + O(I, J)
4560 NEXT J
4570 NEXT I
4580 S = S + C
4590 RETURN
4600 REM each value written out with its thousands separated, as on an invoice
4610 FOR I = 1 TO 11
4620 T = V(I)
4630 C$ = ""
4640 IF T < 1000 THEN GOTO 4700
4650 D = T MOD 1000
4660 T = INT(T / 1000)
4670 A$ = CHR$(48 + INT(D / 100)) + CHR$(48 + (INT(D / 10)) MOD 10) + CHR$(48 + D MOD 10)
4680 C$ = "," + A$ + C$
4690 GOTO 4640
4700 GOSUB 4200
4710 C$ = B$ + C$ + ".00"
4720 S = S + LEN(C$) + ASC(C$(2:1))
4730 NEXT I
4740 RETURN
4800 REM a sum of products written as text, worked out character by character
4810 E$ = "12*3+45*6+7*89+1000*2+3*4*5"
4820 T = 0
4830 A = 0
4840 B = 1
4850 FOR I = 1 TO LEN(E$)
4860 D = ASC(E$(I:1))
4870 C = 1
4880 IF D = 42 THEN C = 2
4890 IF D = 43 THEN C = 3
4900 ON C GOTO 4910, 4930, 4950
4910 A = A * 10 + D - 48
4920 GOTO 4970
4930 B = B * A \ A = 0
4940 GOTO 4970
4950 T = T + B * A \ A = 0 \ B = 1
4970 NEXT I
4980 T = T + B * A
4990 S = S + T
4995 RETURN
9000 DATA "BOLT", 12, 30, "NUT", 3, 120, "WASHER", 2, 200, "SCREW", 5, 150
9010 DATA "HINGE", 40, 12, "BRACKET", 25, 18, "SPRING", 9, 60, "GASKET", 14, 45
9020 DATA "RIVET", 4, 300, "PULLEY", 55, 8, "SPROCKET", 38, 10
9200 DATA "NUT", 1, "HINGE", 5, "RIVET", 2, "PULLEY", 7, "END", 0
