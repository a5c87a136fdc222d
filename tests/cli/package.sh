#!/usr/bin/env bash
# Installing and packaging, as a user would: `cmake --install` into a
# scratch prefix, `cpack -G DEB`, the package's contents, the package
# unpacked into a scratch root and its tools run there. The manual pages
# are valid man input and name every option the tools' --help lists.
set -u
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

expected=(
  bin/zbrun bin/zbtok bin/zblist
  share/man/man1/zbrun.1 share/man/man1/zbtok.1 share/man/man1/zblist.1
  share/doc/zbrun/README.md
  share/doc/zbrun/examples/demo.bas share/doc/zbrun/examples/DEMO.ZBA
  share/doc/zbrun/examples/boxes.bas share/doc/zbrun/examples/BOXES.ZBA
)

# Runs the demo with the tools under $1 (a prefix) and compares its output.
run_demo() {
  local prefix=$1 what=$2
  mkdir -p "$work/run-$what"
  "$prefix/bin/zbtok" "$prefix/share/doc/zbrun/examples/demo.bas" -o "$work/run-$what/DEMO.ZBA" ||
    fail "$what: zbtok"
  cmp -s "$work/run-$what/DEMO.ZBA" "$prefix/share/doc/zbrun/examples/DEMO.ZBA" ||
    fail "$what: the installed DEMO.ZBA is not the tokenized demo.bas"
  (cd "$work/run-$what" && "$prefix/bin/zbrun" DEMO > demo.out < /dev/null) || fail "$what: zbrun DEMO"
  cmp -s "$work/run-$what/demo.out" "$source/examples/demo.out" || fail "$what: the demo's output differs"
  "$prefix/bin/zblist" "$prefix/share/doc/zbrun/examples/BOXES.ZBA" | grep -q CHR || fail "$what: zblist"
}

# --- cmake --install
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
for f in "${expected[@]}"; do [ -f "$work/prefix/$f" ] || fail "install: $f missing"; done
"$work/prefix/bin/zbrun" --version | grep -q '^zbrun [0-9]' || fail "installed zbrun --version"
run_demo "$work/prefix" install

# --- the manual pages
for tool in zbrun zbtok zblist; do
  page=$work/prefix/share/man/man1/$tool.1
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "$tool.1: groff: $warnings"
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2>/dev/null)
  for option in $("$work/prefix/bin/$tool" --help | grep -oE '(^|[ ,])-(-[a-z]+|[a-zA-Z])\b' | tr -d ' ,' | sort -u); do
    grep -qF -- "$option" <<< "$text" || fail "$tool.1 does not describe $option"
  done
  grep -q "EXIT STATUS" <<< "$text" || fail "$tool.1 has no EXIT STATUS"
done
zbrun_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$work/prefix/share/man/man1/zbrun.1" 2>/dev/null)
for topic in PRN.TXT AUX.TXT "DRIVES" "CHARACTER SET" cp437 raw; do
  grep -qF "$topic" <<< "$zbrun_text" || fail "zbrun.1 does not cover $topic"
done

# --- cpack -G DEB, its contents, unpacked and run
(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > cpack.log 2>&1) ||
  { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/pkg/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { fail "no .deb"; exit 1; }
contents=$(dpkg-deb -c "$deb")
for f in "${expected[@]}"; do
  grep -qE " \./usr/$f\$" <<< "$contents" || fail "package: /usr/$f missing"
done
dpkg-deb -f "$deb" Package | grep -qx zbrun || fail "package name"
dpkg -x "$deb" "$work/root"
run_demo "$work/root/usr" package
exit $failed
