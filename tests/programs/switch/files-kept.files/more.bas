60 REM merged
