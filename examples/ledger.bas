10 REM LEDGER: a household ledger in overlays, three program files.
20 REM Lines 10-90 stay resident. The lines from 1000 on are one stage:
30 REM each stage runs, deletes itself, and the next is merged in.
35 REM Channel 8, the log, stays open from the first stage to the last.
40 S = S + 1
50 IF S = 2 THEN MERGE "LEDGSUM"
60 IF S = 4 THEN CHAIN "LEDGREP", S, N, T, B, A()
70 IF S < 5 THEN 90
75 PRINT "Back in LEDGER: the year so far cost", %8F2, T
80 PRINT #8, "the end" \ CLOSE #8 \ OPEN #9, "LEDGER.LOG" \ DIM L$(40) \ PRINT "The log:"
85 INPUT #9, L$ \ PRINT "  ", L$ \ IF L$ <> "the end" THEN 85
86 CLOSE \ END
90 REM the stage follows
1000 REM stage 1: read the months' spending
1005 IF FILE("LEDGER.LOG") THEN ERASE "LEDGER.LOG"
1006 CREATE "LEDGER.LOG" \ OPEN #8, "LEDGER.LOG" \ PRINT #8, "stage 1: the entries read"
1010 PRINT "Stage 1 of LEDGER: reading the entries"
1020 DIM A(12) \ N = 0
1030 READ X \ WHILE X >= 0 \ N = N + 1 \ A(N) = X \ READ X \ NEXT
1040 PRINT N, " months read"
1050 DELETE 1000, $
1060 DATA 812.40, 790.15, 1204.99, 655.00, 930.35, 1010.10, -1
