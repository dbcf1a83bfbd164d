#!/usr/bin/env bash
# Start-up side by side with a bare Qt Quick window, in one run: the time from exec to the
# swap of the first ready frame (the application says when it was with
# ELMIRO_QUIT_WHEN_READY=1 and exits there; the bare window on its first frame), the
# whole process's time including its exit, and the peak resident memory, runs
# alternating between the two so that both see the same machine. Medians, then the
# application's times as ratios of the bare window's and its memory above it.
# Builds the optimised development preset first.
#   bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-15}
PRESET=${ELMIRO_PRESET:-profile}
APP="build/$PRESET/src/host/elmiro"
BARE="build/$PRESET/bench/bench_bare_window"
BARE_WEB="build/$PRESET/bench/bench_bare_window_web"

if [ -z "${DISPLAY:-}" ] || [ ! -x "$APP" ] || [ ! -x "$BARE" ] || [ ! -x "$BARE_WEB" ]; then
    cmake --preset "$PRESET" >/dev/null
    cmake --build --preset "$PRESET" --target elmiro bench_bare_window bench_bare_window_web >/dev/null
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # No display: run the measuring part again inside a private X server.
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$RUNS"
fi

DATA=$(mktemp -d)
trap 'rm -rf "$DATA"' EXIT
# A returning viewer: consent given, the home page with its rows from the demo catalogue.
mkdir -p "$DATA/returning"
sqlite3 "$DATA/returning/storage.sqlite3" \
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
     INSERT OR REPLACE INTO kv VALUES ('sv.consent.v1', '{\"version\":\"2026-11-25\",\"acceptedAt\":1}');"

# One run of the command given with its environment: "ms-to-ready-frame ms-whole KiB".
measure() {
    local start end ready
    start=$(date +%s%N)
    /usr/bin/time -f "%M" -o "$DATA/peak" env "$@" >"$DATA/out" 2>/dev/null
    end=$(date +%s%N)
    ready=$(awk '$1 == "ready-frame-at" { print $2 }' "$DATA/out")
    [ -n "$ready" ] || { echo "no ready frame: $*" >&2; exit 1; }
    echo "$(( (ready - start) / 1000000 )) $(( (end - start) / 1000000 )) $(tail -n 1 "$DATA/peak")"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# The default scene graph backend is the system's OpenGL (under Xvfb, Mesa's llvmpipe);
# the software backend shows what the application itself costs.
for backend in "OpenGL:" "software:software"; do
    name=${backend%%:*}
    env=(QT_QUICK_BACKEND="${backend#*:}")
    : >"$DATA/bare" ; : >"$DATA/bare-web" ; : >"$DATA/first" ; : >"$DATA/returning.txt"
    for _ in $(seq 1 "$RUNS"); do
        measure "${env[@]}" "$BARE" >>"$DATA/bare"
        measure "${env[@]}" ELMIRO_DATA_DIR="$DATA/returning" ELMIRO_QUIT_WHEN_READY=1 "$APP" \
            >>"$DATA/returning.txt"
        measure "${env[@]}" "$BARE_WEB" >>"$DATA/bare-web"
        rm -rf "$DATA/fresh"
        measure "${env[@]}" ELMIRO_DATA_DIR="$DATA/fresh" ELMIRO_QUIT_WHEN_READY=1 "$APP" \
            >>"$DATA/first"
    done
    bare_ms=$(cut -d' ' -f1 "$DATA/bare" | median)
    bare_whole=$(cut -d' ' -f2 "$DATA/bare" | median)
    bare_kib=$(cut -d' ' -f3 "$DATA/bare" | median)
    echo "[$name] median of $RUNS runs each, alternating"
    printf '  %-40s %13s %7s %13s %7s %9s %10s\n' "" "ready frame ms" "ratio" "whole ms" "ratio" \
        "peak MiB" "above bare"
    for row in "bare Qt Quick window:bare" "bare window with the web engine at start:bare-web" \
               "Elmiro, first start:first" "Elmiro, returning viewer:returning.txt"; do
        file=$DATA/${row#*:}
        ms=$(cut -d' ' -f1 "$file" | median)
        whole=$(cut -d' ' -f2 "$file" | median)
        kib=$(cut -d' ' -f3 "$file" | median)
        printf '  %-40s %13d %6.2fx %13d %6.2fx %9d %+9d\n' "${row%%:*}" "$ms" \
            "$(awk -v a="$ms" -v b="$bare_ms" 'BEGIN { print a / b }')" "$whole" \
            "$(awk -v a="$whole" -v b="$bare_whole" 'BEGIN { print a / b }')" \
            "$((kib / 1024))" "$(( (kib - bare_kib) / 1024 ))"
    done
done
echo "goal: a returning viewer's ready frame within 1.5x the bare window's and 60 MiB of its memory (OpenGL)"
