#!/usr/bin/env bash
# Time to a finished home page with the catalogue on the network, side by side with the
# demo catalogue and a bare Qt Quick window, in one run. The catalogue stand-in (tools/)
# answers every /v1/ request 150 ms late, each on a thread of its own, as a loopback
# proxy that holds each answer would. "Finished" is the first frame swapped after the
# page is built and no query in use still waits for its first answer (the application
# says when with ELMIRO_QUIT_WHEN_READY=content and exits there; the bare window at its
# first frame). Runs alternate between the kinds of start so that all see the same
# machine; medians, then each start's time as a ratio of the demo start's.
#   first start       a new data directory (consent given), nothing kept
#   returning start   the catalogue kept by an earlier start
#   offline start     the same, with nothing listening at the service's address
#   demo start        the generated catalogue, nothing on the network
#   bench/startup/catalogue.sh [runs]    (ELMIRO_PRESET, default profile; ELMIRO_BENCH_DELAY
#                                         the answer delay in seconds, default 0.15)
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-11}
PRESET=${ELMIRO_PRESET:-profile}
DELAY=${ELMIRO_BENCH_DELAY:-0.15}
APP="build/$PRESET/src/host/elmiro"
BARE="build/$PRESET/bench/bench_bare_window"

if [ ! -x "$APP" ] || [ ! -x "$BARE" ]; then
    cmake --preset "$PRESET" >/dev/null
    cmake --build --preset "$PRESET" --target elmiro bench_bare_window >/dev/null
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # No display: run the measuring part again inside a private X server.
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$RUNS"
fi

DATA=$(mktemp -d)
STANDIN_PID=
cleanup() {
    [ -n "$STANDIN_PID" ] && kill "$STANDIN_PID" 2>/dev/null || true
    rm -rf "$DATA"
}
trap cleanup EXIT

python3 tools/catalogue-standin/standin.py --catalogue tests/fixtures/catalogue/browse.json \
    --port 0 --fault hang --delay "$DELAY" --path /v1/ >"$DATA/port" &
STANDIN_PID=$!
for _ in $(seq 1 100); do [ -s "$DATA/port" ] && break; sleep 0.1; done
SERVICE="http://127.0.0.1:$(head -n 1 "$DATA/port")"
# An address where nothing listens: a port the system handed out and took back.
GONE="http://127.0.0.1:$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"

# A data directory whose viewer has given consent.
consented() {
    rm -rf "$1"
    mkdir -p "$1"
    sqlite3 "$1/storage.sqlite3" \
        "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
         INSERT OR REPLACE INTO kv VALUES ('sv.consent.v1', '{\"version\":\"2026-11-25\",\"acceptedAt\":1}');"
}

# One run of the command given with its environment: milliseconds from exec to the
# finished page's frame (the bare window: to its first frame).
measure() {
    local start at
    start=$(date +%s%N)
    env "$@" >"$DATA/out" 2>/dev/null || true
    at=$(awk '$1 == "content-frame-at" || $1 == "ready-frame-at" { print $2 }' "$DATA/out")
    [ -n "$at" ] || { echo "no finished page: $*" >&2; exit 1; }
    echo $(( (at - start) / 1000000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
app() { # data-directory service-address
    measure ELMIRO_DATA_DIR="$1" ELMIRO_API_URL="$2" ELMIRO_QUIT_WHEN_READY=content "$APP"
}

# The returning viewer's catalogue: kept by one start that saw every answer.
consented "$DATA/kept"
app "$DATA/kept" "$SERVICE" >/dev/null
[ -n "$(ls -A "$DATA/kept/cache/catalogue" 2>/dev/null)" ] || { echo "nothing kept" >&2; exit 1; }

: >"$DATA/bare"; : >"$DATA/demo"; : >"$DATA/first"; : >"$DATA/returning"; : >"$DATA/offline"
for _ in $(seq 1 "$RUNS"); do
    measure "$BARE" >>"$DATA/bare"
    consented "$DATA/d"
    app "$DATA/d" "" >>"$DATA/demo"
    consented "$DATA/f"
    app "$DATA/f" "$SERVICE" >>"$DATA/first"
    rm -rf "$DATA/r"; cp -a "$DATA/kept" "$DATA/r"
    app "$DATA/r" "$SERVICE" >>"$DATA/returning"
    rm -rf "$DATA/o"; cp -a "$DATA/kept" "$DATA/o"
    app "$DATA/o" "$GONE" >>"$DATA/offline"
done

demo_ms=$(median <"$DATA/demo")
echo "median of $RUNS runs each, alternating; each /v1/ answer ${DELAY}s late"
printf '  %-44s %16s %10s\n' "" "finished page ms" "÷ demo"
for row in "bare Qt Quick window (first frame):bare" "demo catalogue:demo" \
           "catalogue, first start:first" "catalogue, returning viewer:returning" \
           "catalogue unreachable, returning viewer:offline"; do
    ms=$(median <"$DATA/${row#*:}")
    printf '  %-44s %16d %9.2fx\n' "${row%%:*}" "$ms" "$(awk -v a="$ms" -v b="$demo_ms" 'BEGIN { print a / b }')"
done
returning_ms=$(median <"$DATA/returning")
verdict=$(awk -v a="$returning_ms" -v b="$demo_ms" 'BEGIN { print (a <= 1.2 * b) ? "met" : "NOT met" }')
echo "goal: a returning viewer's finished home page within 1.2x the demo start: $verdict"
echo "      (unreachable: every run above reached a finished page from the kept answers alone)"
