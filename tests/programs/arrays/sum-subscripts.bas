10 REM subscripts of a scalar and a literal added or subtracted, each text read again and again
20 DIM F(9), H(4, 4)
30 FOR I = 0 TO 9 \ F(I) = I * 3 \ NEXT I
40 FOR I = 0 TO 4 \ FOR J = 0 TO 4 \ H(I, J) = I * 10 + J \ NEXT J \ NEXT I
50 FOR K = 1 TO 3 \ PRINT F(K + 1), F(K - 1), F(1 + K), F(9 - K), H(K - 1, K + 1), H(1 + K, 4 - K) \ NEXT K
60 FOR X = 2.5 TO 3 STEP .25 \ PRINT F(X + 1), F(X - 0.5), H(X - 2, X + 1.2), F(.75 + X) \ NEXT X
70 REM targets: the sum written, then read back
80 FOR K = 1 TO 3 \ F(K + 6) = K \ H(K - 1, 5 - K) = -K \ NEXT K \ PRINT F(7), F(8), F(9), H(0, 4), H(1, 3), H(2, 2)
90 REM the scalar's bytes written over between two reads: 3 becomes 0.3
100 K = 3 \ FOR N = 1 TO 2 \ PRINT F(K + 1), H(K + 1, 1) \ SEGMENT V \ POKE [K], 64 \ SEGMENT \ NEXT N
110 REM out of bounds by the literal, a negative, past 16 bits: each error after the same text read well
120 TRAP 130, L, E \ FOR A = 7 TO 10 \ PRINT F(A + 1), \ NEXT A
130 PRINT \ PRINT L, E, A \ TRAP 140, L, E \ FOR A = 1 TO -1 STEP -1 \ PRINT F(A - 0.5), \ NEXT A
140 PRINT \ PRINT L, E, A \ TRAP 150, L, E \ FOR B = 7 TO 65535 STEP 65528 \ F(B + 1) = B \ NEXT B
150 PRINT L, E, B, F(8) \ TRAP 160, L, E \ FOR I = 3 TO 5 \ PRINT H(I - 1, 1 + I), \ NEXT I
160 PRINT \ PRINT L, E, I \ TRAP 170, L, E \ FOR I = 2 TO 0 STEP -1 \ PRINT H(2 - I, I - 1), \ NEXT I
170 PRINT \ PRINT L, E, I
180 REM the same text read from an array of one, then two dimensions, then one smaller
190 K = 2 \ FOR N = 1 TO 3 \ TRAP 220, L, E \ ON N GOSUB 300, 310, 320 \ PRINT G(K + 1)
200 GOTO 230
220 PRINT N, L, E
230 NEXT N \ END
300 DIM G(5) \ G(3) = 33 \ RETURN
310 DIM G(3, 3) \ RETURN
320 DIM G(2) \ G(2) = 22 \ RETURN
