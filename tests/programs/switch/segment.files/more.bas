45 REM merged
