#!/usr/bin/env bash
# Whole-process start-up: time from exec to the first ready frame (the application
# exits there with ELMIRO_QUIT_WHEN_READY=1), median of RUNS runs, and peak resident
# memory. Builds the optimised development preset first.
#   bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-15}
PRESET=${ELMIRO_PRESET:-profile}

if [ -z "${DISPLAY:-}" ] || [ ! -x "build/$PRESET/src/host/elmiro" ]; then
    cmake --preset "$PRESET" >/dev/null
    cmake --build --preset "$PRESET" >/dev/null
fi
APP="build/$PRESET/src/host/elmiro"
DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT

# $1: label, $2: data directory; the rest: extra environment for the application.
run_all() {
    local label=$1 data=$2
    shift 2
    local times=() peaks=()
    for _ in $(seq 1 "$RUNS"); do
        local start end peak
        start=$(date +%s%N)
        /usr/bin/time -f "%M" -o "$DATA/peak" env "$@" ELMIRO_DATA_DIR="$data" \
            ELMIRO_QUIT_WHEN_READY=1 "$APP" >/dev/null 2>&1
        end=$(date +%s%N)
        peak=$(tail -n 1 "$DATA/peak")
        [ "$data" = "$DATA/first" ] && rm -rf "$DATA/first"
        times+=("$(( (end - start) / 1000000 ))")
        peaks+=("$peak")
    done
    local median_time median_peak
    median_time=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    median_peak=$(printf '%s\n' "${peaks[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    max_peak=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -n 1)
    echo "[$label] start-up to first ready frame: median ${median_time} ms over ${RUNS} runs"
    echo "[$label] peak resident memory: median $((median_peak / 1024)) MiB, max $((max_peak / 1024)) MiB"
}

if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # No display: run the measuring part again inside a private X server.
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$RUNS"
fi
# The default scene graph backend is the system's OpenGL (under Xvfb, Mesa's llvmpipe,
# which alone holds about 90 MiB); the software backend shows what the application
# itself costs.
# First start (a fresh data directory each run: the consent screen) and a returning
# viewer (consent given: the home page with its rows from the demo catalogue).
mkdir -p "$DATA/returning"
sqlite3 "$DATA/returning/storage.sqlite3" \
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
     INSERT OR REPLACE INTO kv VALUES ('sv.consent.v1', '{\"version\":\"2026-11-25\",\"acceptedAt\":1}');"
for backend in "OpenGL:" "software:software"; do
    run_all "${backend%%:*}, first start" "$DATA/first" QT_QUICK_BACKEND="${backend#*:}"
    run_all "${backend%%:*}, returning" "$DATA/returning" QT_QUICK_BACKEND="${backend#*:}"
done
