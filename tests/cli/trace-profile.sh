#!/usr/bin/env bash
# --trace and --profile: the line numbers as lines start to run, the counts
# per line; what the program writes is the same with and without them.
set -u
zbtok=$1 zbrun=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
cat > loop.bas <<'BAS'
10 FOR I = 1 TO 3
20 PRINT I, \ IF I = 2 THEN GOSUB 100
30 NEXT \ PRINT
40 GOTO 60
50 PRINT "never"
60 X = 1 / 0
100 PRINT "sub", \ RETURN
BAS
"$zbtok" loop.bas || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$zbrun" LOOP > plain.out 2> plain.err
plain_rc=$?
"$zbrun" --trace=trace.txt --profile=profile.txt LOOP > watched.out 2> watched.err
watched_rc=$?
cmp -s plain.out watched.out || fail "the console output changed under --trace/--profile"
[ "$plain_rc" = "$watched_rc" ] || fail "exit status $watched_rc under --trace, $plain_rc without"
[ ! -s watched.err ] || fail "--trace=FILE wrote to standard error"

# A line appears when it is entered, not again for each statement on it;
# NEXT goes back into the loop's body on line 20; RETURN comes back after
# the GOSUB, at the end of line 20, so line 30's NEXT is the next to start.
printf '%s\n' 10 20 30 20 100 30 20 30 40 60 > expected.txt
cmp -s expected.txt trace.txt || { fail "trace"; paste expected.txt trace.txt; }

# The profile: a header, one row per line that ran, then the total, whose
# statement count is the rows' sum; the rows are ordered by time.
rows=$(sed '1d;$d' profile.txt)
[ "$(echo "$rows" | wc -l)" = 6 ] || fail "profile rows: $rows"
sum=$(echo "$rows" | awk '{ s += $2 } END { print s }')
total=$(tail -1 profile.txt | awk '$1 == "total" { print $2 }')
[ "$sum" = "$total" ] || fail "profile total $total, rows add up to $sum"
# Line 20: PRINT and IF three times, and the GOSUB of the THEN once.
[ "$(echo "$rows" | awk '$1 == 20 { print $2 }')" = 7 ] || fail "line 20 should start 7 statements: $rows"
echo "$rows" | awk '{ print $3 }' | sort -g -r -c 2>/dev/null || fail "profile rows not ordered by time"

# To standard error when no file is named, after the program's own end.
"$zbrun" --trace --profile LOOP > /dev/null 2> both.err
head -1 both.err | grep -qx 10 || fail "--trace without a file: $(head -1 both.err)"
tail -1 both.err | grep -q '^  total' || fail "--profile without a file: $(tail -1 both.err)"
# The break key is still looked for while every statement is watched.
printf '10 GOTO 10\n' > forever.bas
"$zbtok" forever.bas || exit 1
timeout --preserve-status -s INT -k 10 1 "$zbrun" --trace=/dev/null --profile=/dev/null FOREVER > forever.out 2>&1 < /dev/null
rc=$?
[ "$rc" = 1 ] && grep -q "Stop" forever.out || fail "SIGINT under --trace: status $rc, $(cat forever.out)"

# A file that cannot take the trace is said so; the run's status stays.
if [ -w /dev/full ]; then
  "$zbrun" --trace=/dev/full LOOP > /dev/null 2> full.err
  [ $? = "$plain_rc" ] || fail "--trace=/dev/full changed the exit status"
  grep -q "zbrun: --trace: could not write all of /dev/full" full.err || fail "--trace=/dev/full: $(cat full.err)"
fi
[ "$failed" = 0 ] || { echo "--- profile:"; cat profile.txt; }
exit $failed
