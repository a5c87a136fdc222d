10 X = 1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1+(1)))))))))))))
20 PRINT X
30 IF 0 EQV 1 XOR 1 OR 1 AND 1 < 2 + 3 * 4 SGN 5 ^ (1+(1+(1+(1+(1+(1+(1+(1+(1))))))))) THEN PRINT "eight"
40 IF 0 EQV 1 XOR 1 OR 1 AND 1 < 2 + 3 * 4 SGN 5 ^ (1+(1+(1+(1+(1+(1+(1+(1+(1+(1)))))))))) THEN PRINT "not here"
50 PRINT "nor here"
