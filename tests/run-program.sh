#!/usr/bin/env bash
# Runs one end-to-end case: CASE.bas is tokenized into PROG.ZBA in a scratch
# drive directory, run by zbrun, and the console bytes compared with CASE.out.
# Optional companions: CASE.in (standard input), CASE.args (zbrun options and
# command words, one line, after which "PROG" is not added if it names a
# program itself), CASE.rc (expected exit status; otherwise 1 when the expected
# output holds an error report, else 0), CASE.files/ (copied into the drive
# first; its *.bas files are tokenized there too), CASE.disk/ (the files the
# drive must hold afterwards, byte for byte, PROG.ZBA and *.ZBA aside),
# CASE.fsize (a limit in KB on the size of any file zbrun writes: a full disk).
set -u
case_file=$1 zbtok=$2 zbrun=$3 zblist=$4
base=${case_file%.bas}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
drive="$work/drive"
mkdir "$drive"

"$zbtok" "$case_file" -o "$drive/PROG.ZBA" || { echo "zbtok failed on $case_file"; exit 1; }
# Every case is also a round-trip check of the lister.
"$zblist" "$drive/PROG.ZBA" > "$work/listed.bas" || { echo "zblist failed"; exit 1; }
"$zbtok" "$work/listed.bas" -o "$work/RELISTED.ZBA" || { echo "zbtok failed on the listing"; exit 1; }
cmp -s "$drive/PROG.ZBA" "$work/RELISTED.ZBA" || { echo "listing does not tokenize back to the same file"; exit 1; }
rm -f "$work/listed.bas" "$work/RELISTED.ZBA"

if [ -d "$base.files" ]; then
  cp -r "$base.files/." "$drive/"
  for b in "$drive"/*.bas; do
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

fsize=unlimited
[ -f "$base.fsize" ] && fsize=$(cat "$base.fsize")
(cd "$drive" && ulimit -f "$fsize" && "$zbrun" --drive "A=$drive" "${args[@]}" < "$input" > "$work/actual.out" 2> "$work/stderr.txt")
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
if [ -d "$base.disk" ]; then
  rm -f "$drive"/*.ZBA
  if ! diff -rq "$base.disk" "$drive" > "$work/disk.diff"; then
    echo "files on the drive differ from $base.disk:"; cat "$work/disk.diff"
    for f in "$base.disk"/*; do
      g="$drive/${f##*/}"
      [ -f "$g" ] && ! cmp -s "$f" "$g" && { echo "$f, then the drive's:"; od -c "$f" | head -8; echo ---; od -c "$g" | head -8; }
    done
    ok=0
  fi
fi
if [ -s "$work/stderr.txt" ]; then
  echo "stderr:"; cat "$work/stderr.txt"
  ok=0
fi
[ $ok = 1 ]
