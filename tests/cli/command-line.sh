#!/usr/bin/env bash
# The three tools' command lines, as a user meets them: help and version on
# standard output with status 0, one-line usage errors on standard error
# with status 2, "--" ending the options. Each case: tool, expected status,
# a text standard output or standard error must hold ("" for none), args.
set -u
zbtok=$1 zbrun=$2 zblist=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf '10 PRINT "HI"\n' > hi.bas
printf '10 PRINT "DASH"\n' > ./-dash.bas
"$zbtok" hi.bas || exit 1

failed=0
check() {
  local tool=$1 want_rc=$2 want_text=$3
  shift 3
  local bin
  case $tool in zbtok) bin=$zbtok ;; zbrun) bin=$zbrun ;; zblist) bin=$zblist ;; esac
  "$bin" "$@" > out.txt 2> err.txt < /dev/null
  local rc=$?
  local ok=1
  [ "$rc" = "$want_rc" ] || ok=0
  if [ -n "$want_text" ] && ! grep -qF -- "$want_text" out.txt err.txt; then ok=0; fi
  if [ "$want_rc" = 2 ]; then
    # A usage error is one line on standard error and nothing else.
    [ "$(wc -l < err.txt)" = 1 ] && [ ! -s out.txt ] || ok=0
    grep -q "^$tool: " err.txt || ok=0
  fi
  if [ "$ok" = 0 ]; then
    echo "FAIL: $tool $* -> status $rc (want $want_rc, text '$want_text')"
    sed 's/^/  out: /' out.txt; sed 's/^/  err: /' err.txt
    failed=1
  fi
}

for tool in zbtok zbrun zblist; do
  check $tool 0 "usage: $tool" --help
  check $tool 0 "usage: $tool" -h
  check $tool 0 "$tool " --version
  check $tool 2 "unknown option '--bogus'" --bogus
  check $tool 2 "unknown option '-q'" -q
done

check zbrun 2 "--memory needs a value" --memory
check zbrun 2 "--memory takes 96 to 960" --memory 95
check zbrun 2 "--memory takes 96 to 960" --memory=12x
check zbrun 2 "--drive wants X=DIR" --drive A
check zbrun 2 "drive letters run from A to P" --drive Q=.
check zbrun 2 "--charset takes cp437 or raw" --charset latin1
check zbrun 2 "--trace= needs a file name" --trace= HI
check zbrun 2 "exceed 127 characters" HI "$(printf 'x%.0s' {1..130})"
check zbrun 2 "cannot write" --profile=no/such/dir/p.txt HI
check zbrun 0 "HI" HI
check zbrun 0 "HI" --memory=96 --charset=raw -- HI
check zbrun 0 "HI" --drive=A=. HI --version
# Console output that cannot be written is not a success.
if [ -w /dev/full ]; then
  "$zbrun" HI > /dev/full 2> err.txt < /dev/null
  rc=$?
  [ "$rc" = 1 ] && grep -q "^zbrun: standard output: " err.txt ||
    { echo "FAIL: zbrun HI > /dev/full -> status $rc, $(cat err.txt)"; failed=1; }
fi
check zbtok 2 "no program text given"
check zbtok 2 "-o needs a file name" hi.bas -o
check zbtok 2 "only one program text" hi.bas hi.bas
check zbtok 0 "" -- -dash.bas
check zbtok 0 "" --output=OUT.ZBA hi.bas
check zblist 0 'PRINT "DASH"' -- -DASH.ZBA

# Warnings: on standard error, the file still written; -w silences them,
# --strict makes them errors and writes nothing.
printf '10 PRINT "A"; "B"\n' > trap.bas
check zbtok 0 "trap.bas:1: warning: ';' does not separate PRINT items" trap.bas
[ -f TRAP.ZBA ] || { echo "FAIL: the file is written despite the warning"; failed=1; }
rm -f TRAP.ZBA
check zbtok 1 "trap.bas:1: error: ';'" --strict trap.bas
[ ! -e TRAP.ZBA ] || { echo "FAIL: --strict wrote the file"; failed=1; }
check zbtok 0 "" -w trap.bas
[ ! -s err.txt ] || { echo "FAIL: -w still warned"; failed=1; }
check zbtok 0 "" hi.bas
[ ! -s err.txt ] || { echo "FAIL: a clean program got a warning"; failed=1; }
check zblist 0 'PRINT "HI"' OUT.ZBA
check zblist 2 "no program file given"
check zblist 2 "only one program file" HI.ZBA HI.ZBA
exit $failed
