#!/usr/bin/env bash
# Runs one end-to-end case: CASE.bas is tokenized into PROG.ZBA in a scratch
# drive directory, run by zbrun, and the console bytes compared with CASE.out.
# Optional companions: CASE.in (standard input), CASE.args (zbrun options and
# command words, one line, after which "PROG" is not added if it names a
# program itself), CASE.rc (expected exit status; otherwise 1 when the expected
# output holds an error report, else 0), CASE.files/ (copied into the drive
# first; its *.bas files are tokenized there too).
set -u
case_file=$1 zbtok=$2 zbrun=$3 zblist=$4
base=${case_file%.bas}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$zbtok" "$case_file" -o "$work/PROG.ZBA" || { echo "zbtok failed on $case_file"; exit 1; }
# Every case is also a round-trip check of the lister.
"$zblist" "$work/PROG.ZBA" > "$work/listed.bas" || { echo "zblist failed"; exit 1; }
"$zbtok" "$work/listed.bas" -o "$work/RELISTED.ZBA" || { echo "zbtok failed on the listing"; exit 1; }
cmp -s "$work/PROG.ZBA" "$work/RELISTED.ZBA" || { echo "listing does not tokenize back to the same file"; exit 1; }
rm -f "$work/listed.bas" "$work/RELISTED.ZBA"

if [ -d "$base.files" ]; then
  cp -r "$base.files/." "$work/"
  for b in "$work"/*.bas; do
    [ -e "$b" ] || continue
    "$zbtok" "$b" || exit 1
    rm -f "$b"
  done
fi

args=(PROG)
if [ -f "$base.args" ]; then
  read -r -a args < "$base.args"
fi
input=/dev/null
[ -f "$base.in" ] && input="$base.in"

(cd "$work" && "$zbrun" --drive "A=$work" "${args[@]}" < "$input" > "$work/actual.out" 2> "$work/stderr.txt")
status=$?

if [ -f "$base.rc" ]; then
  expected_rc=$(cat "$base.rc")
elif grep -q $'\x07 Error' "$base.out"; then
  expected_rc=1
else
  expected_rc=0
fi

ok=1
if ! cmp -s "$base.out" "$work/actual.out"; then
  echo "output differs from $base.out (expected, then actual, as bytes):"
  od -c "$base.out" | head -40
  echo "---"
  od -c "$work/actual.out" | head -40
  ok=0
fi
if [ "$status" != "$expected_rc" ]; then
  echo "exit status $status, expected $expected_rc"
  ok=0
fi
if [ -s "$work/stderr.txt" ]; then
  echo "stderr:"; cat "$work/stderr.txt"
  ok=0
fi
[ $ok = 1 ]
