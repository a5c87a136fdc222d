#!/usr/bin/env bash
# Instructions per repetition of a benchmark program, by callgrind:
#   bench/instructions.sh ZBRUN ZBTOK BENCH [n]   (BENCH: a name in bench/programs, e.g. MATMUL)
# Runs the program with its first line's N set to n and to 2n and prints
# (I(2n) - I(n)) / n, so start-up and loading drop out. n defaults by size.
# The programs are read from this script's own bench/programs.
set -eu
zbrun=$(readlink -f "$1"); zbtok=$(readlink -f "$2"); b=$3
n=${4:-}
if [ -z "$n" ]; then
  case $b in
    MATMUL|SIEVE|LEDGER) n=2;; BM6|BM7) n=5;; BM1|BM2|STRINGS|GOSUB|SEARCH|PRINTFMT) n=20;; *) n=10;;
  esac
fi
src=$(cd "$(dirname "$0")" && pwd)/programs/$b.bas
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
count() {
  sed "1s/[0-9][0-9]*[[:space:]]*\$/$1/" "$src" > "$tmp/$b.bas"
  "$zbtok" -w "$tmp/$b.bas" -o "$tmp/$b.ZBA" >/dev/null
  (cd "$tmp" && valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.$1" "$zbrun" "$b" >/dev/null 2>"$tmp/vg.$1") 
  grep -h '^summary:' "$tmp/cg.$1" | awk '{print $2}'
}
a=$(count "$n"); c=$(count $((2*n)))
echo "$b $(( (c - a) / n ))"
