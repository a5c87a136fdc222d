10 REM words low byte first; strings byte by byte; the offset runs on and wraps inside its segment
20 POKE 1000, @4660 \ PEEK 1000, @A, B \ PRINT A, B, PEEK(1001)
30 POKE 1000, "abc", 300, @16961, "" \ B$ = "uvwxyz" \ PEEK 1000, B$(2:3), C, @D \ PRINT B$, C, D
40 POKE 65535, @4660 \ PRINT PEEK(65535), PEEK(0), PEEK(2048:65535)
50 PEEK 65535, X$ \ PRINT LEN(X$), ASC(X$), ASC(X$(2))
60 POKE 2048:1002, 7 \ PRINT PEEK(1002)
70 REM SEGMENT with a variable: plain addresses in the variables block
80 SEGMENT V \ POKE 0, 77 \ PRINT PEEK(0) \ GOSUB 200 \ PRINT PEEK(0) \ SEGMENT \ PRINT PEEK(0)
90 SEGMENT V \ GOSUB 300 \ PRINT PEEK(0) \ END
200 SEGMENT \ PRINT PEEK(0) \ RETURN
300 SEGMENT \ RETURN
