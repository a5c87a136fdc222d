#!/usr/bin/env bash
# Whole-program benchmarks: zbrun beside yabasic and brandy (and bwbasic when asked) on the
# same work.
#
#   bench/compare.sh [BENCHMARK...]        (default: every program in bench/programs)
#
# Environment:
#   ROUNDS=7     timed rounds; in every round each interpreter runs each benchmark once,
#                the interpreters one after the other (A B C, then B C A, ...)
#   TARGET=0.75  CPU seconds the fastest interpreter's run should take; every interpreter
#                then does the same number of repetitions, so the slower ones run longer
#   PEERS="yabasic brandy"   add bwbasic for its column: it is about a hundred times slower,
#                so at the same repetition count each of its runs takes a minute or more
#
# Each program has its repetition count N as the number at the end of its first line, and
# ends by printing "CS" and a checksum, N times the value of one repetition. The script
# runs every interpreter once with N = 1 (the checksums must agree), calibrates one N for
# the benchmark so that the fastest interpreter's run takes TARGET seconds of CPU, and then
# times ROUNDS rounds at that N. A run's figure is its CPU time (user + system, from wait4),
# less the interpreter's median CPU time on an empty program, so start-up drops out. Every
# timed run must print N times the one-repetition checksum.
#
# Reported per benchmark: the time per repetition (median run / N) of each interpreter,
# zbrun's time over the fastest peer's as the median of the per-round ratios with their
# range, the shortest timed run (at least 0.5 s, or it is listed as a problem), and each
# interpreter's peak resident memory. The peers compute in binary, zbrun in decimal, so
# checksums may differ by a relative 1e-9 (1e-6 for bwbasic, whose PRINT shows fewer digits).
set -u

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
progs=$here/programs
rounds=${ROUNDS:-7}
target=${TARGET:-0.75}
peers=(${PEERS:-yabasic brandy})
interps=(zbrun "${peers[@]}")

log() { printf '%s\n' "$*" >&2; }
loadavg() { cut -d' ' -f1-3 /proc/loadavg 2>/dev/null; }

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

# --- zbrun and the measuring helper ---------------------------------------------------------
# Only the two tools are built: the benchmarks need nothing else.
build=$root/build-release
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2 || exit 1
fi
cmake --build "$build" --target zbrun zbtok >&2 || exit 1
zbrun=$build/zbrun
zbtok=$build/zbtok

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
measure=$work/measure
${CXX:-c++} -O2 -o "$measure" "$here/measure.cpp" || { log "cannot build the measuring helper"; exit 1; }

# --- benchmarks -----------------------------------------------------------------------------
if (($#)); then
    benches=("$@")
else
    benches=()
    for f in "$progs"/*.bas; do benches+=("$(basename "$f" .bas)"); done
fi

ext() {
    case $1 in
        zbrun) echo bas ;; bwbasic) echo bwb ;; yabasic) echo yab ;; brandy) echo bbc ;;
    esac
}

# The empty program of each dialect, for the start-up figure.
mkdir -p "$work/empty"
printf '10 END\n' >"$work/empty/EMPTY.bas"
"$zbtok" -o "$work/empty/EMPTY.ZBA" "$work/empty/EMPTY.bas" >&2 || exit 1
printf '10 SYSTEM\n' >"$work/empty/EMPTY.bwb"
printf 'end\n' >"$work/empty/EMPTY.yab"
printf '10 END\n' >"$work/empty/EMPTY.bbc"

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

# execute INTERP PROGRAM: runs it under the helper; the output lands in $work/out, the cost
# in $work/cost (brandy's checksum comes on standard error, its screen is discarded)
execute() {
    rm -f "$work/cost"
    case $1 in
        zbrun) (cd "$work" && "$measure" "$work/cost" "$zbrun" --drive "A=$(dirname "$2")" --printer /dev/null "$(basename "$2")" </dev/null >"$work/out" 2>&1) ;;
        bwbasic) (cd "$work" && "$measure" "$work/cost" bwbasic "$2" </dev/null >"$work/out" 2>&1) ;;
        yabasic) (cd "$work" && "$measure" "$work/cost" yabasic "$2" </dev/null >"$work/out" 2>&1) ;;
        brandy) (cd "$work" && SDL_VIDEODRIVER=dummy "$measure" "$work/cost" brandy -quit "$2" </dev/null 2>"$work/out" >/dev/null) ;;
    esac
}

# run INTERP PROGRAM: sets $cpu (seconds), $rss (KB), $cs (the checksum, empty with $err
# set when the run failed)
run() {
    local rc out
    execute "$1" "$2"
    rc=$?
    read -r cpu rss <"$work/cost" 2>/dev/null || { cpu=0; rss=0; }
    out=$(tr -d '\r' <"$work/out" | grep -v '^heap\.c:')
    cs=$(printf '%s\n' "$out" | awk '$1 == "CS" { print $2; exit }')
    err=""
    if [ -z "$cs" ] || { [ "$1" = zbrun ] && [ $rc != 0 ]; }; then
        err=$(printf '%s\n' "$out" | grep -v '^ *$' | tail -1)
        [ -n "$err" ] || err="exit status $rc, no output"
        cs=""
    fi
}

# run_bench INTERP BENCH N: run on a variant of the benchmark
run_bench() {
    local prog
    prog=$(variant "$1" "$2" "$3") || { cs=""; err="zbtok failed"; cpu=0; rss=0; return; }
    run "$1" "$prog"
}

# near A B TOL: true when A and B agree to relative TOL
near() { awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; m = (a < 0 ? -a : a); if (m < 1) m = 1; exit !(d <= t * m) }'; }
tol() { [ "$1" = bwbasic ] && echo 1e-6 || echo 1e-9; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
minimum() { printf '%s\n' "$@" | sort -g | head -1; }
maximum() { printf '%s\n' "$@" | sort -g | tail -1; }
calc() { awk "BEGIN { printf \"%.9g\", $1 }"; }

declare -A start cs1 bad reps net ratios rsss note
load_before=$(loadavg)
log "load average before: $load_before"

# --- start-up: each interpreter on an empty program, alternated ----------------------------
for ((k = 0; k < 11; k++)); do
    for i in "${interps[@]}"; do
        case $i in zbrun) prog=$work/empty/EMPTY ;; *) prog=$work/empty/EMPTY.$(ext "$i") ;; esac
        execute "$i" "$prog"
        read -r cpu rss <"$work/cost"
        start[$i]="${start[$i]:-} $cpu"
        rsss[$i/EMPTY]="${rsss[$i/EMPTY]:-} $rss"
    done
done
for i in "${interps[@]}"; do
    start[$i]=$(median ${start[$i]})
    log "$i: start-up $(calc "${start[$i]} * 1000") ms of CPU"
done

# --- check and calibrate --------------------------------------------------------------------
for b in "${benches[@]}"; do
    fastest=""
    for i in "${interps[@]}"; do
        key=$i/$b
        if [ ! -f "$progs/$b.$(ext "$i")" ]; then bad[$key]="no program"; continue; fi
        run_bench "$i" "$b" 1
        if [ -z "$cs" ]; then bad[$key]=$err; log "$key: $err"; continue; fi
        cs1[$key]=$cs
        # Grow the count until a run's net CPU time reaches a third of the target.
        n=2
        while :; do
            run_bench "$i" "$b" $n
            if [ -z "$cs" ]; then bad[$key]=$err; log "$key N=$n: $err"; break; fi
            used=$(calc "$cpu - ${start[$i]}")
            if awk -v e="$used" -v t="$target" -v n=$n 'BEGIN { exit !(e >= t / 3 || n >= 10000000) }'; then
                per=$(calc "($used > 1e-6 ? $used : 1e-6) / $n")
                if [ -z "$fastest" ] || awk -v a="$per" -v b="$fastest" 'BEGIN { exit !(a < b) }'; then fastest=$per; fi
                break
            fi
            n=$((n * 4))
        done
    done
    if [ -n "$fastest" ]; then
        # A tenth more, for what the load takes from one calibrating run.
        reps[$b]=$(awk -v t="$target" -v p="$fastest" 'BEGIN { r = int(1.1 * t / p) + 1; if (r < 2) r = 2; print r }')
        log "$b: N=${reps[$b]} for every interpreter"
    fi
done

# --- timed rounds, interleaved ----------------------------------------------------------------
for ((r = 1; r <= rounds; r++)); do
    log "round $r of $rounds (load average $(loadavg))"
    for b in "${benches[@]}"; do
        [ -n "${reps[$b]:-}" ] || continue
        # Rotate the order so no interpreter always runs right after the same neighbour.
        order=()
        for ((k = 0; k < ${#interps[@]}; k++)); do order+=("${interps[(k + r) % ${#interps[@]}]}"); done
        for i in "${order[@]}"; do
            key=$i/$b
            [ -z "${bad[$key]:-}" ] || continue
            run_bench "$i" "$b" "${reps[$b]}"
            if [ -z "$cs" ]; then bad[$key]=$err; continue; fi
            net[$key]="${net[$key]:-} $(calc "$cpu - ${start[$i]}")"
            rsss[$key]="${rsss[$key]:-} $rss"
            expect=$(awk -v c="${cs1[$key]}" -v n="${reps[$b]}" 'BEGIN { printf "%.17g", c * n }')
            near "$cs" "$expect" "$(tol "$i")" || note[$key]="checksum $cs, expected $expect"
        done
    done
done
load_after=$(loadavg)

# --- tables ---------------------------------------------------------------------------------
fmt() { awk -v s="$1" 'BEGIN { ms = s * 1000; if (ms >= 100) printf "%.0f ms", ms; else if (ms >= 10) printf "%.1f ms", ms; else if (ms >= 1) printf "%.2f ms", ms; else if (ms >= 0.01) printf "%.3f ms", ms; else printf "%.2f µs", ms * 1000 }'; }
mb() { awk -v k="$1" 'BEGIN { printf "%.1f MB", k / 1024 }'; }

printf '\nCPU time per repetition: median of %d rounds, each run less its interpreter'"'"'s start-up;\n' "$rounds"
printf 'every interpreter does the same N repetitions per run\n\n'
header="| Benchmark | N | zbrun |"
rule="|---|---|---|"
for p in "${peers[@]}"; do header+=" $p |"; rule+="---|"; done
printf '%s zbrun / fastest peer (range) | shortest run | checksum per repetition |\n%s---|---|---|\n' "$header" "$rule"
problems=()
medians=()
for b in "${benches[@]}"; do
    line="| $b | ${reps[$b]:--} |"
    best=""
    bestp=""
    shortest=""
    for i in "${interps[@]}"; do
        key=$i/$b
        if [ -n "${bad[$key]:-}" ] || [ -z "${net[$key]:-}" ]; then
            if [ -n "${bad[$key]:-}" ]; then
                line+=" fails: $(printf '%s' "${bad[$key]}" | sed 's/ in Line.*//' | cut -c1-40) |"
                problems+=("$key: ${bad[$key]}")
            else
                line+=" - |"
            fi
            continue
        fi
        m=$(median ${net[$key]})
        line+=" $(fmt "$(calc "$m / ${reps[$b]}")") |"
        s=$(minimum ${net[$key]})
        if [ -z "$shortest" ] || awk -v a="$s" -v b="$shortest" 'BEGIN { exit !(a < b) }'; then shortest=$s; fi
        if [ "$i" != zbrun ] && { [ -z "$best" ] || awk -v a="$m" -v b="$best" 'BEGIN { exit !(a < b) }'; }; then
            best=$m
            bestp=$i
        fi
        [ -z "${note[$key]:-}" ] || problems+=("$key: ${note[$key]}")
    done
    # The per-round ratios against the peer with the lowest median.
    if [ -n "${net[zbrun/$b]:-}" ] && [ -n "$bestp" ]; then
        zs=(${net[zbrun/$b]})
        ps=(${net[$bestp/$b]})
        rs=()
        for ((k = 0; k < ${#zs[@]} && k < ${#ps[@]}; k++)); do rs+=("$(calc "${zs[k]} / ${ps[k]}")"); done
        rm=$(median "${rs[@]}")
        medians+=("$rm")
        line+=" $(printf '%.2f (%.2f-%.2f) %s' "$rm" "$(minimum "${rs[@]}")" "$(maximum "${rs[@]}")" "$bestp") |"
    else
        line+=" - |"
    fi
    if [ -n "$shortest" ]; then
        line+=" $(printf '%.2f s' "$shortest") |"
        awk -v s="$shortest" 'BEGIN { exit !(s < 0.5) }' && problems+=("$b: a timed run took only $shortest s of CPU")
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
if ((${#medians[@]})); then
    printf '\nMedian of the benchmarks'"'"' ratios: %.2f\n' "$(median "${medians[@]}")"
fi

printf '\nPeak resident memory (largest of the runs)\n\n'
header="| Benchmark | zbrun |"
rule="|---|---|"
for p in "${peers[@]}"; do header+=" $p |"; rule+="---|"; done
printf '%s\n%s\n' "$header" "$rule"
for b in EMPTY "${benches[@]}"; do
    line="| $b |"
    for i in "${interps[@]}"; do
        if [ -n "${rsss[$i/$b]:-}" ]; then line+=" $(mb "$(maximum ${rsss[$i/$b]})") |"; else line+=" - |"; fi
    done
    printf '%s\n' "$line"
done

printf '\nStart-up (median CPU time of 11 runs of an empty program):'
for i in "${interps[@]}"; do printf ' %s %s' "$i" "$(fmt "${start[$i]}")"; done
printf '\n'
if ((${#problems[@]})); then
    printf '\nProblems:\n'
    printf '  %s\n' "${problems[@]}"
fi
printf '\nMachine: %s, %s CPUs; load average %s before, %s after\n' \
    "$(lscpu 2>/dev/null | sed -n 's/^Model name: *//p' | head -1)" "$(nproc)" "$load_before" "$load_after"
printf 'zbrun: %s\n' "$(git -C "$root" describe --always --dirty 2>/dev/null || echo unknown)"
