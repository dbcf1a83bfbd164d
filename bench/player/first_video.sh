#!/usr/bin/env bash
# A video's time from opening its watch page to "ready" in the application's main window:
# the first of the process, one after the web view was let go, and one while it was kept;
# and the memory of the process tree (proportional set sizes, each page once) while the
# first video plays and after the release, beside the floor: a bare Qt Quick window with
# one web view playing the same stand-in page at the player's size. Runs alternate between
# the two so both see the same machine; medians, then the application above the floor.
# Builds the optimised development preset first.
#   bench/player/first_video.sh [runs] [settle ms]
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-5}
SETTLE=${2:-4000}
PRESET=${ELMIRO_PRESET:-profile}
APP="build/$PRESET/bench/bench_first_video"
FLOOR="build/$PRESET/bench/bench_first_video_floor"

if [ -z "${DISPLAY:-}" ] || [ ! -x "$APP" ] || [ ! -x "$FLOOR" ]; then
    cmake --preset "$PRESET" >/dev/null
    cmake --build --preset "$PRESET" -j 4 --target bench_first_video bench_first_video_floor \
        elmiroweb >/dev/null
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    # No display: run the measuring part again inside a private X server.
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$RUNS" "$SETTLE"
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# The engine refuses its sandbox to root (a container, a CI machine).
[ "$(id -u)" = 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

OUT=$(mktemp -d)
STANDIN_PID=
cleanup() {
    [ -n "$STANDIN_PID" ] && kill "$STANDIN_PID" 2>/dev/null
    rm -rf "$OUT"
}
trap cleanup EXIT
# The floor's own stand-in (the application's run starts one of its own).
coproc STANDIN { exec python3 tools/player-standin/standin.py --port 0 --seconds 600 --silent; }
STANDIN_PID=$STANDIN_PID
read -r PORT <&"${STANDIN[0]}"
FLOOR_PAGE="http://127.0.0.1:$PORT/?v=bench&start=0&fs=0"

field() { awk -v k="$1" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }'; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

: >"$OUT/app"; : >"$OUT/floor"
for _ in $(seq 1 "$RUNS"); do
    "$APP" "$SETTLE" 2>/dev/null | grep '^first-video' >>"$OUT/app" || { echo "app run failed" >&2; exit 1; }
    slot=$(tail -n 1 "$OUT/app" | field slot)
    "$FLOOR" "$FLOOR_PAGE" "${slot%x*}" "${slot#*x}" "$((SETTLE + 1000))" 2>/dev/null \
        | grep '^floor-playing' >>"$OUT/floor" || { echo "floor run failed" >&2; exit 1; }
done

m() { field "$2" <"$OUT/$1" | median; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }
echo "runs: $RUNS, settle: $SETTLE ms, slot: $(tail -n 1 "$OUT/app" | field slot), preset: $PRESET"
echo "click to ready (median ms): first $(m app first), after the release $(m app released), view kept $(m app kept)"
echo "memory, tree (median MiB): app before any video $(mib "$(m app before-tree)"), playing $(mib "$(m app playing-tree)"), after the release $(mib "$(m app released-tree)") ($(m app released-processes) engine processes left)"
echo "memory, own process (median MiB): app before $(mib "$(m app before-own)"), playing $(mib "$(m app playing-own)"), released $(mib "$(m app released-own)")"
echo "floor playing (median MiB): tree $(mib "$(m floor tree)"), own $(mib "$(m floor own)"); its video had played $(m floor played) s; own before its page $(mib "$(m floor before-own)")"
echo "own process grown by the video (MiB): app $(mib $(( $(m app playing-own) - $(m app before-own) ))), floor $(mib $(( $(m floor own) - $(m floor before-own) )))"
echo "app above the floor while playing (MiB): tree $(mib $(( $(m app playing-tree) - $(m floor tree) ))), own $(mib $(( $(m app playing-own) - $(m floor own) )))"
