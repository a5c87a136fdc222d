10 X = 5
20 X = "FIVE"
