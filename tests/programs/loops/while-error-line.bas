10 I = 1 \ WHILE 1 / (2 - I)
20 I = I + 1
30 NEXT
