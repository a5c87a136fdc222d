10 REM inside a function, DIM makes new arrays but re-dimensions none
20 DEF FNM(N)
30 DIM M(N)
40 M(N) = N
50 RETURN M(N)
60 FN END
70 DIM A(3) \ A(1) = 5
80 PRINT FNM(4), M(4)
90 TRAP 120, L, C
100 PRINT FNM(6)
110 PRINT "never"
120 PRINT "line", L, "error", C, M(4)
130 DIM A(2) \ DIM M(1) \ PRINT A(1), M(1)
