10 REM Answers from the auxiliary port's file: its prompts and echo go out
20 REM to the same file without coming back in as more answers.
30 INPUT #2, A$, B$
40 PRINT A$, "|", B$
50 INPUT #2, C$
