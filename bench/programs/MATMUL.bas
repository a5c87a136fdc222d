10 N = 1000
20 REM MATMUL: the product of two 20 x 20 matrices by nested loops, its elements summed
30 S = 0
40 DIM A(20, 20), B(20, 20), C(20, 20)
50 FOR I = 1 TO 20
60 FOR J = 1 TO 20
70 A(I, J) = (I + 2 * J) MOD 7 - 2
80 B(I, J) = (I * J) MOD 5 + 1
90 NEXT J
100 NEXT I
110 FOR R = 1 TO N
120 FOR I = 1 TO 20
130 FOR J = 1 TO 20
140 T = 0
150 FOR K = 1 TO 20
160 T = T + A(I, K) * B(K, J)
170 NEXT K
180 C(I, J) = T
190 S = S + T
200 NEXT J
210 NEXT I
220 NEXT R
230 PRINT "CS", S
