10 REM without a list nothing survives
20 A = 7 \ B$ = "old" \ SEGMENT A
30 CHAIN "NEXT"
