10 PRINT ("A" + "B") = "AB"
20 PRINT ("A" + "B")
