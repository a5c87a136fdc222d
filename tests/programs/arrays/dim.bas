10 REM row-major numeric arrays, string arrays, defaults and re-dimensioning
20 DIM A(2, 3)
30 FOR I = 0 TO 2 \ FOR J = 0 TO 3 \ A(I, J) = I * 10 + J \ NEXT J \ NEXT I
40 PRINT A(0, 0), A(1, 2), A(2, 3)
50 DIM T$(2, 5) \ T$(1) = "HELLOWORLD"
60 PRINT T$(1), "[" + T$(0) + "]", T$(1)(2:2)
70 PRINT B(10) \ B(10) = 4 \ PRINT B(10)
80 DIM X(1), Y$(4) \ X(1) = 2 \ Y$ = "ABCDEFG" \ PRINT X(1), Y$
90 DIM A(5) \ PRINT A(1), A(5)
100 DIM S$(3) \ S$ = "ABCDEF" \ PRINT S$ \ DIM S$(8) \ PRINT "[" + S$ + "]"
110 DIM Z(0) \ Z(0) = 9 \ PRINT Z(0)
120 DIM W(1, 1, 1) \ W(1, 0, 1) = 5 \ PRINT W(1, 0, 1), W(0, 1, 1)
130 DIM N$(1, 2, 3) \ N$(1, 2) = "XYZW" \ PRINT N$(1, 2), N$(0, 0)
