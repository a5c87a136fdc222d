10 REM subscripts and positions from numbers that are not plain integers
20 DIM A(20), S$(5, 10)
30 FOR I = 0 TO 20 \ A(I) = I * 10 \ NEXT
40 PRINT A(2.7), A(0.5), A(19.999999999999), A(0.0001), A(15.00000001), A(20)
50 S$(1.9) = "ABCDEFGH" \ PRINT S$(1), S$(1.2)(2.9, 4.99), S$(1)(7.5:)
60 B$ = "HELLO" \ PRINT B$(2:3.999), B$(:2.1), B$(5.9), B$(1, 65535)
70 PRINT A(-0.5), A(-0.0001)
