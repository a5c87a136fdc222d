1000 REM stage 2 of LEDGER, merged in place of stage 1: the sums
1010 PRINT "Stage 2, merged from LEDGSUM: adding up"
1015 PRINT #8, "stage 2: merged from LEDGSUM"
1020 T = 0 \ B = 1
1030 FOR I = 1 TO N \ T = T + A(I) \ IF A(I) > A(B) THEN B = I
1040 NEXT I
1050 DELETE 1000, $
