#!/usr/bin/env bash
# Watching side by side with the floor, in one run: for each state the application's
# process tree and windows, then a bare Qt Quick window with one web view playing the
# same stand-in page at the size of our web view, runs alternating so that both see the
# same machine. Each run reports the CPU of its process tree and the frames each window
# swapped per second over the span, and the tree's memory (Pss: each page counted once).
# Medians, the application's CPU as a ratio of the floor's and its memory above it.
# Builds the optimised development preset first; runs in a private X server of its own
# unless DISPLAY is set (Mesa's llvmpipe under Xvfb).
#   bench/player/run.sh [runs] [seconds] [states...]     (3 runs of 20 s, all states)
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-3}
SPAN=${2:-20}
shift $(( $# > 2 ? 2 : $# ))
STATES=("$@")
[ ${#STATES[@]} -gt 0 ] || STATES=(home watch-paused watch-playing mini-playing float-playing)
PRESET=${ELMIRO_PRESET:-profile}
# BENCH_PLAYER names another build of the program (an older one, for a before-and-after).
BENCH=${BENCH_PLAYER:-build/$PRESET/bench/player/bench_player}

if [ -z "${BENCH_PLAYER_INNER:-}" ]; then
    cmake --preset "$PRESET" >/dev/null
    cmake --build --preset "$PRESET" --target bench_player >/dev/null
    export BENCH_PLAYER_INNER=1
    export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}
    export QTWEBENGINE_DISABLE_SANDBOX=1
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    if [ -z "${DISPLAY:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- "$0" "$RUNS" "$SPAN" \
            "${STATES[@]}"
    fi
    exec dbus-run-session -- "$0" "$RUNS" "$SPAN" "${STATES[@]}"
fi

DATA=$(mktemp -d)
STANDIN_PID=
cleanup() {
    [ -n "$STANDIN_PID" ] && kill "$STANDIN_PID" 2>/dev/null
    rm -rf "$DATA"
}
trap cleanup EXIT
# One stand-in player service for every run, outside the measured trees; no sound, so
# that neither side depends on an audio device.
python3 tools/player-standin/standin.py --port 0 --seconds 600 --silent >"$DATA/port" \
    2>"$DATA/standin.log" &
STANDIN_PID=$!
for _ in $(seq 1 100); do [ -s "$DATA/port" ] && break; sleep 0.1; done
PLAYER="http://127.0.0.1:$(head -n 1 "$DATA/port")"

median() { sort -n | awk '{a[NR]=$1} END { if (NR) print a[int((NR+1)/2)]; else print 0 }'; }
# A field of the runs' lines: "cpu", "mem", or "fps <window>".
field() {
    local file=$1 key=$2 window=${3:-}
    if [ -n "$window" ]; then
        sed -n "s/.* $window=\([0-9.]*\).*/\1/p" "$file"
    else
        sed -n "s/.*\b$key \([0-9.]*\).*/\1/p" "$file"
    fi
}

printf '%-15s %7s %7s %7s %7s %9s %9s %9s %7s %7s %6s\n' state "CPU %" "(own)" "floor %" \
    "(own)" "ratio" "main f/s" "float f/s" "floor f/s" "MiB" "above"
for state in "${STATES[@]}"; do
    : >"$DATA/app" ; : >"$DATA/floor"
    for _ in $(seq 1 "$RUNS"); do
        line=$("$BENCH" app "$state" "$PLAYER" "$SPAN" 2>"$DATA/err" | tail -n 1) ||
            { echo "$state: the run failed" >&2; tail -n 5 "$DATA/err" >&2; exit 1; }
        echo "$line" >>"$DATA/app"
        echo "$state app: $line" >>"$DATA/runs"
        # The floor: a window of our window's size, its web view where ours is, playing.
        # A state where nothing plays has none.
        read -r ww wh vx vy vw vh < <(sed -n \
            's/.* window \([0-9]*\)x\([0-9]*\) view \(-*[0-9]*\),\(-*[0-9]*\),\([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4 \5 \6/p' \
            <<<"$line")
        if [[ $state == *-playing ]] && [ -n "${vw:-}" ] && [ "$vw" -gt 0 ]; then
            "$BENCH" floor "$ww" "$wh" "$vx" "$vy" "$vw" "$vh" "$PLAYER" "$SPAN" 2>"$DATA/err" \
                | tail -n 1 >>"$DATA/floor" ||
                { echo "$state: the floor failed" >&2; tail -n 5 "$DATA/err" >&2; exit 1; }
            echo "$state floor: $(tail -n 1 "$DATA/floor")" >>"$DATA/runs"
        fi
    done
    cpu=$(field "$DATA/app" cpu | median)
    own=$(field "$DATA/app" own | median)
    mem=$(field "$DATA/app" mem | median)
    main=$(field "$DATA/app" "" main | median)
    float=-
    grep -q ' float=' "$DATA/app" && float=$(field "$DATA/app" "" float | median)
    if [ -s "$DATA/floor" ]; then
        fcpu=$(field "$DATA/floor" cpu | median)
        fown=$(field "$DATA/floor" own | median)
        fmem=$(field "$DATA/floor" mem | median)
        ffps=$(field "$DATA/floor" "" bare | median)
        ratio=$(awk -v a="$cpu" -v b="$fcpu" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }')
        above=$(( mem - fmem ))
    else
        fcpu=- fown=- ffps=- ratio=- above=-
    fi
    printf '%-15s %7s %7s %7s %7s %9s %9s %9s %9s %7s %6s   (%s)\n' "$state" "$cpu" "$own" \
        "$fcpu" "$fown" "$ratio" "$main" "$float" "$ffps" "$mem" "$above" \
        "$(sed -n '1s/.*\(window [0-9x]* view [0-9x,-]*\).*/\1/p' "$DATA/app")"
done
echo "median of $RUNS runs of ${SPAN} s each, alternating with the floor; CPU of the process"
echo "tree (own: the process with the windows), MiB: Pss of the tree, above: above the floor's"
echo "runs, in the order they ran:"
sed 's/^/  /' "$DATA/runs"
echo "goals: 0 frames/s from our windows while nothing moves (home, watch-paused);"
echo "       CPU while playing within 1.2x the floor (watch, mini and float playing)"
