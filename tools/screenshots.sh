#!/usr/bin/env bash
# Writes the screenshots the README and the AppStream record show:
#   tools/screenshots.sh [OUTPUT_DIR]      (default docs/screenshots)
# Starts the built application (ELMIRO_BINARY, default build/dev/src/host/elmiro) on the
# demo catalogue and the stand-in player page, each page in a window of 1240 × 800 on an
# X server of its own, a returning English-speaking viewer in the light or dark theme.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=${ELMIRO_BINARY:-build/dev/src/host/elmiro}
out=${1:-docs/screenshots}
[ -x "$binary" ] || { echo "no application at $binary: tools/dev.sh build first" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]+"${pids[@]}"}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${ELMIRO_KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# A display of the window's size: the window fills it exactly and keeps its size.
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1240x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The stand-in player page, with a silent video of its own.
python3 tools/player-standin/standin.py --port 0 --silent >"$work/player.port" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/player.port" ] && break; sleep 0.1; done
player="http://127.0.0.1:$(head -1 "$work/player.port")"

export QTWEBENGINE_CHROMIUM_FLAGS=${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}
# Chromium's sandbox refuses to run as root (containers, CI).
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work/runtime}
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# name, route, theme, seconds to settle (pictures, the player page)
shots=(
    "home-light / light 4"
    "watch-light /watch/demo-1 light 8"
    "library-dark /library dark 4"
    "live-dark /live dark 4"
)
# A few saved videos, newest first.
now=$(date +%s%3N)
library='{"saved":['
for n in 3 8 12 17 21 26; do library+="{\"id\":\"demo-$n\",\"at\":$((now - n * 3600000))},"; done
library="${library%,}]}"

# The pointer stays off the pages: no hover, no tooltip.
xdotool mousemove 1239 799

for shot in "${shots[@]}"; do
    read -r name route theme settle <<<"$shot"
    data=$work/$name
    mkdir -p "$data"
    sqlite3 "$data/storage.sqlite3" <<SQL
CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;
INSERT INTO kv VALUES ('sv.consent.v1', '{"version":"2026-11-25","acceptedAt":1}');
INSERT INTO kv VALUES ('sv.settings.v1', '{"uiLanguage":"en","theme":"$theme","autoFloat":false}');
INSERT INTO kv VALUES ('sv.library.v1', '$library');
SQL
    ELMIRO_DATA_DIR=$data ELMIRO_START_ROUTE=$route ELMIRO_PLAYER_HOST=$player \
        DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus "$binary" >"$work/$name.log" 2>&1 &
    app=$!
    xdotool search --sync --onlyvisible --pid "$app" --name Elmiro >/dev/null
    sleep "$settle"
    ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 1240x800 -i "$display+0,0" -frames:v 1 \
        "$out/$name.png"
    kill "$app"
    wait "$app" || true
    echo "$out/$name.png"
done
