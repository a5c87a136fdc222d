10 REM A stock list kept in STOCK.DAT as typed records: a name, a quantity, a price.
20 REM The orders below add items, list them, look one up, and sell from the stock.
25 REM (Orders are read here: a subroutine's READ position ends with its RETURN.)
30 DIM N$(20), W$(20), C$(8)
40 IF FILE("STOCK.DAT") = 0 THEN CREATE "STOCK.DAT"
50 OPEN #8, "STOCK.DAT"
60 READ C$
70 IF C$ = "ADD" THEN [READ N$, Q, P \ GOSUB 200]
80 IF C$ = "LIST" THEN GOSUB 300
90 IF C$ = "FIND" THEN [READ W$ \ GOSUB 400]
100 IF C$ = "SELL" THEN [READ W$, S \ GOSUB 500]
110 IF C$ <> "END" THEN 60
120 PRINT "STOCK.DAT holds", FILE SIZE(8), " bytes"
130 CLOSE
140 END
200 REM ADD name, quantity, price: a record at the end of the file
220 FILE POS(8) = FILE SIZE(8)
230 WRITE #8, N$, Q, P
240 PRINT "added ", N$
250 RETURN
300 REM LIST: every record from the start, as long as TYP finds one
310 PRINT \ PRINT "item", TAB(22), "quantity", TAB(34), "price", TAB(44), "value"
320 FILE POS(8) = 0 \ T = 0
330 WHILE TYP(8) <> 0
340 READ #8, N$, Q, P
350 PRINT N$, TAB(22), %8I, Q, TAB(32), %8F2, P, %10F2, Q * P
360 T = T + Q * P
370 NEXT
380 PRINT "total", TAB(40), %10F2, T \ PRINT
390 RETURN
400 REM FIND name: the records are read in turn until the name matches
410 GOSUB 600
420 IF F = 0 THEN PRINT W$, " is not in stock" ELSE PRINT W$, ":", Q, " at", P
430 RETURN
500 REM SELL name, quantity: the quantity is written again in place
510 GOSUB 600
520 IF F = 0 THEN [PRINT W$, " is not in stock" \ RETURN]
530 IF S > Q THEN [PRINT "only", Q, " ", W$, " left" \ RETURN]
540 WRITE #8, %Q0, Q - S, NOMARK
550 PRINT "sold", S, " ", W$, ",", Q - S, " left"
560 RETURN
600 REM search: F = 1 and Q, P and the quantity's position Q0 when W$ is found
610 FILE POS(8) = 0 \ F = 0
620 WHILE TYP(8) <> 0 AND F = 0
630 READ #8, N$ \ Q0 = FILE POS(8) \ READ #8, Q, P
640 IF N$ = W$ THEN F = 1
650 NEXT
660 RETURN
1000 DATA "ADD", "Hex bolts M6", 1200, 0.04
1010 DATA "ADD", "Washers M6", 3000, 0.01
1020 DATA "ADD", "Wing nuts M6", 150, 0.35
1030 DATA "ADD", "Hinges 60 mm", 40, 2.95
1040 DATA "LIST"
1050 DATA "FIND", "Wing nuts M6", "FIND", "Rivets"
1060 DATA "SELL", "Hinges 60 mm", 15, "SELL", "Wing nuts M6", 500
1070 DATA "LIST", "END"
