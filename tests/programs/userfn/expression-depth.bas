10 REM a body starts with the whole depth budget, whatever its call waits inside;
20 REM the caller's own nesting is still counted against the caller
30 DEF FNA(X) = ((((((((((((((((((((((((((((X + 1))))))))))))))))))))))))))))
40 DEF FNB(X)
50 Y = ((((((((((((((((((((((((((((X * 2))))))))))))))))))))))))))))
60 RETURN Y
70 FN END
80 Z = ((((((((((((((((((((((((((((FNA(((((((((((((((((((((((((((((FNB(3)))))))))))))))))))))))))))))) * 1))))))))))))))))))))))))))))
90 PRINT Z
100 Z = ((((((((((((((((((((((((((((((((FNB(1)))))))))))))))))))))))))))))))))
