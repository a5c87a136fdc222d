#!/usr/bin/env bash
# Whole-program benchmarks: zbrun beside bwbasic, yabasic and brandy on the same work.
#
#   bench/compare.sh [BENCHMARK...]        (default: all of bench/programs)
#
# Environment:
#   ROUNDS=5     timed rounds; every round runs every interpreter once on every benchmark
#   TARGET=1.0   seconds of work one timed run should take (the repetition count is calibrated
#                per interpreter and benchmark, so bwbasic does not run for minutes)
#   PEERS="bwbasic yabasic brandy"
#
# Each program has its repetition count N as the number at the end of its first line. Every
# interpreter runs each program with N = 1 and with N = n (its calibrated count), alternating
# with the other interpreters in every round; the time per repetition is
# (median t(n) - median t(1)) / (n - 1), which removes start-up and program loading (brandy
# needs about 50 ms to start, the others a few ms).
#
# Checksums: each program prints "CS" and a number that grows linearly with N. The N = 1
# checksums of all interpreters must agree, and every timed run must print n times that value.
# The peers compute in binary, zbrun in decimal, so the comparison allows a relative
# difference of 1e-9 (1e-6 for bwbasic, whose PRINT shows fewer digits).
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
progs=$here/programs
rounds=${ROUNDS:-5}
target=${TARGET:-1.0}
peers=(${PEERS:-bwbasic yabasic brandy})
interps=(zbrun "${peers[@]}")

log() { printf '%s\n' "$*" >&2; }

# --- peers ----------------------------------------------------------------------------------
missing=()
for p in "${peers[@]}"; do command -v "$p" >/dev/null || missing+=("$p"); done
if ((${#missing[@]})); then
    log "installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" = 0 ] || sudo=sudo
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get install -y "${missing[@]}" >&2 ||
        { $sudo apt-get update >&2 && $sudo apt-get install -y "${missing[@]}" >&2; } ||
        { log "cannot install ${missing[*]}"; exit 1; }
fi

# --- zbrun ----------------------------------------------------------------------------------
# Only the two tools are built: the benchmarks need nothing else.
build=$root/build-release
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2 || exit 1
fi
cmake --build "$build" --target zbrun zbtok >&2 || exit 1
zbrun=$build/zbrun
zbtok=$build/zbtok

# --- benchmarks -----------------------------------------------------------------------------
if (($#)); then
    benches=("$@")
else
    benches=(BM1 BM2 BM3 BM4 BM5 BM6 BM7 BM8 SIEVE STRINGS GOSUB RECORDS LINES)
fi

ext() {
    case $1 in
        zbrun) echo bas ;; bwbasic) echo bwb ;; yabasic) echo yab ;; brandy) echo bbc ;;
    esac
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# variant INTERP BENCH N -> path of a runnable program with repetition count N
variant() {
    local i=$1 b=$2 n=$3 src dir
    src=$progs/$b.$(ext "$i")
    dir=$work/$i-$n
    mkdir -p "$dir"
    if [ "$i" = zbrun ]; then
        if [ ! -f "$dir/$b.ZBA" ]; then
            sed -E "1s/[0-9]+\r?\$/$n/" "$src" >"$dir/$b.bas"
            "$zbtok" -o "$dir/$b.ZBA" "$dir/$b.bas" >&2 || return 1
        fi
        echo "$dir/$b"
    else
        [ -f "$dir/$b.$(ext "$i")" ] || sed -E "1s/[0-9]+\r?\$/$n/" "$src" >"$dir/$b.$(ext "$i")"
        echo "$dir/$b.$(ext "$i")"
    fi
}

# execute INTERP PROGRAM: prints the interpreter's output (brandy's checksum comes on stderr)
execute() {
    case $1 in
        zbrun) (cd "$work" && "$zbrun" --drive "A=$(dirname "$2")" "$(basename "$2")" </dev/null 2>&1) ;;
        bwbasic) (cd "$work" && bwbasic "$2" </dev/null 2>&1) ;;
        yabasic) (cd "$work" && yabasic "$2" </dev/null 2>&1) ;;
        brandy) (cd "$work" && SDL_VIDEODRIVER=dummy brandy -quit "$2" </dev/null 2>&1 >/dev/null | grep -v '^heap\.c:') ;;
    esac
}

# run INTERP BENCH N: sets $secs and $cs (the checksum, empty with $err set when the run failed)
run() {
    local prog out t0 t1 rc
    prog=$(variant "$1" "$2" "$3") || { cs=""; err="zbtok failed"; secs=0; return; }
    t0=$EPOCHREALTIME
    out=$(execute "$1" "$prog")
    rc=$?
    t1=$EPOCHREALTIME
    secs=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f", b - a }')
    out=${out//$'\r'/}
    cs=$(printf '%s\n' "$out" | awk '$1 == "CS" { print $2; exit }')
    err=""
    if [ -z "$cs" ] || { [ "$1" = zbrun ] && [ $rc != 0 ]; }; then
        err=$(printf '%s\n' "$out" | grep -v '^ *$' | tail -1)
        [ -n "$err" ] || err="exit status $rc, no output"
        cs=""
    fi
}

# near A B TOL: true when A and B agree to relative TOL
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; m = (a < 0 ? -a : a); if (m < 1) m = 1; exit !(d <= t * m) }'; }
tol() { [ "$1" = bwbasic ] && echo 1e-6 || echo 1e-9; }

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A reps cs1 bad times1 timesn note

# --- check and calibrate --------------------------------------------------------------------
for b in "${benches[@]}"; do
    for i in "${interps[@]}"; do
        key=$i/$b
        if [ ! -f "$progs/$b.$(ext "$i")" ]; then bad[$key]="no program"; continue; fi
        run "$i" "$b" 1
        if [ -z "$cs" ]; then bad[$key]=$err; log "$key: $err"; continue; fi
        cs1[$key]=$cs
        base=$secs
        # Grow the count until the extra repetitions take a tenth of the target, then scale.
        n=2
        while :; do
            run "$i" "$b" $n
            if [ -z "$cs" ]; then bad[$key]=$err; log "$key N=$n: $err"; break; fi
            extra=$(awk -v a="$secs" -v b="$base" 'BEGIN { print a - b }')
            if awk -v e="$extra" -v t="$target" -v n=$n 'BEGIN { exit !(e >= t / 10 || n >= 1000000) }'; then
                reps[$key]=$(awk -v e="$extra" -v t="$target" -v n=$n 'BEGIN { r = int((n - 1) * t / (e > 0 ? e : 1e-6)) + 1; if (r < 2) r = 2; print r }')
                break
            fi
            n=$((n * 8))
        done
        [ -n "${bad[$key]:-}" ] || log "$key: checksum ${cs1[$key]} per repetition, N=${reps[$key]}"
    done
done

# --- timed rounds, interleaved ----------------------------------------------------------------
for ((r = 1; r <= rounds; r++)); do
    log "round $r of $rounds"
    for b in "${benches[@]}"; do
        # Rotate the order so no interpreter always runs right after the same neighbour.
        order=()
        for ((k = 0; k < ${#interps[@]}; k++)); do order+=("${interps[(k + r) % ${#interps[@]}]}"); done
        for i in "${order[@]}"; do
            key=$i/$b
            [ -z "${bad[$key]:-}" ] || continue
            run "$i" "$b" 1
            times1[$key]="${times1[$key]:-} $secs"
            run "$i" "$b" "${reps[$key]}"
            if [ -z "$cs" ]; then bad[$key]=$err; continue; fi
            timesn[$key]="${timesn[$key]:-} $secs"
            expect=$(awk -v c="${cs1[$key]}" -v n="${reps[$key]}" 'BEGIN { printf "%.17g", c * n }')
            near "$cs" "$expect" "$(tol "$i")" || note[$key]="checksum $cs, expected $expect"
        done
    done
done

# --- table ----------------------------------------------------------------------------------
fmt() { awk -v s="$1" 'BEGIN { ms = s * 1000; if (ms >= 100) printf "%.0f ms", ms; else if (ms >= 10) printf "%.1f ms", ms; else if (ms >= 1) printf "%.2f ms", ms; else printf "%.3f ms", ms }'; }

printf '\nTime per repetition (median of %d rounds; N = repetitions of a timed run)\n\n' "$rounds"
header="| Benchmark | zbrun |"
rule="|---|---|"
for p in "${peers[@]}"; do header+=" $p |"; rule+="---|"; done
printf '%s zbrun / fastest peer | checksum per repetition |\n%s---|---|\n' "$header" "$rule"
problems=()
for b in "${benches[@]}"; do
    line="| $b |"
    best=""
    zb=""
    for i in "${interps[@]}"; do
        key=$i/$b
        if [ -n "${bad[$key]:-}" ]; then
            line+=" fails: $(printf '%s' "${bad[$key]}" | sed 's/ in Line.*//' | cut -c1-40) |"
            problems+=("$key: ${bad[$key]}")
            continue
        fi
        m1=$(median ${times1[$key]})
        mn=$(median ${timesn[$key]})
        per=$(awk -v a="$mn" -v b="$m1" -v n="${reps[$key]}" 'BEGIN { printf "%.9f", (a - b) / (n - 1) }')
        line+=" $(fmt "$per") (N=${reps[$key]}) |"
        if [ "$i" = zbrun ]; then
            zb=$per
        elif [ -z "$best" ] || awk -v a="$per" -v b="$best" 'BEGIN { exit !(a < b) }'; then
            best=$per
        fi
        [ -z "${note[$key]:-}" ] || problems+=("$key: ${note[$key]}")
    done
    if [ -n "$zb" ] && [ -n "$best" ]; then
        line+=" $(awk -v a="$zb" -v b="$best" 'BEGIN { printf "%.2f", a / b }') |"
    else
        line+=" - |"
    fi
    # Every interpreter's checksum for one repetition, compared with the first one that prints
    # all its digits (bwbasic comes last).
    ref=""
    agree=yes
    for i in $(printf '%s\n' "${interps[@]}" | grep -v '^bwbasic$'; printf '%s\n' "${interps[@]}" | grep '^bwbasic$'); do
        c=${cs1[$i/$b]:-}
        [ -n "$c" ] || continue
        if [ -z "$ref" ]; then ref=$c; refi=$i; continue; fi
        near "$c" "$ref" "$(tol "$i")" || { agree=no; problems+=("$i/$b: checksum $c, $refi gives $ref"); }
    done
    if [ -z "$ref" ]; then line+=" - |"; elif [ $agree = yes ]; then line+=" $ref, all agree |"; else line+=" $ref, DIFFER |"; fi
    printf '%s\n' "$line"
done
if ((${#problems[@]})); then
    printf '\nProblems:\n'
    printf '  %s\n' "${problems[@]}"
fi
printf '\nMachine: %s\n' "$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1)"
