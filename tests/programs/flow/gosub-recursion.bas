10 N = N + 1 \ GOSUB 10
