#!/usr/bin/env bash
# Starts the application many times to its first finished frame and lets it quit, in the
# four ways a viewer starts it: demo or service catalogue, with or without consent. Every
# start must end with code 0 and without a sanitizer report.
#   tools/start-stress.sh [binary] [rounds]    (default: build/asan/src/host/elmiro, 50)
# Run it under Xvfb (DISPLAY set). Each round makes four starts.
set -uo pipefail
cd "$(dirname "$0")/.."
BINARY=${1:-build/asan/src/host/elmiro}
ROUNDS=${2:-50}
WORK=$(mktemp -d)
trap 'kill $CATALOGUE_PID $PLAYER_PID 2>/dev/null; rm -rf "$WORK"' EXIT

python3 tools/catalogue-standin/standin.py --port 0 \
    --catalogue tests/fixtures/catalogue/basic.json > "$WORK/catalogue.out" 2>&1 &
CATALOGUE_PID=$!
python3 tools/player-standin/standin.py --port 0 --seconds 30 --silent > "$WORK/player.out" 2>&1 &
PLAYER_PID=$!
for _ in $(seq 100); do
    [ -s "$WORK/catalogue.out" ] && [ -s "$WORK/player.out" ] && break
    sleep 0.2
done
CATALOGUE="http://127.0.0.1:$(head -1 "$WORK/catalogue.out")"
PLAYER="http://127.0.0.1:$(head -1 "$WORK/player.out")"

export ELMIRO_QUIT_WHEN_READY=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:new_delete_type_mismatch=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
failures=0
starts=0
for round in $(seq "$ROUNDS"); do
    for catalogue in demo service; do
        for consent in yes no; do
            data="$WORK/data-$catalogue-$consent"
            mkdir -p "$data"
            if [ "$consent" = yes ] && [ ! -e "$data/storage.sqlite3" ]; then
                sqlite3 "$data/storage.sqlite3" \
                    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
                     INSERT INTO kv VALUES ('sv.consent.v1','{\"version\":\"2026-11-25\",\"acceptedAt\":1}');"
            fi
            [ "$consent" = no ] && rm -f "$data"/storage.sqlite3*
            api=""
            [ "$catalogue" = service ] && api=$CATALOGUE
            log="$WORK/run.log"
            ELMIRO_DATA_DIR="$data" ELMIRO_API_URL="$api" ELMIRO_PLAYER_HOST="$PLAYER" \
                timeout 120 "$BINARY" > "$log" 2>&1
            code=$?
            starts=$((starts + 1))
            if [ $code -ne 0 ] || grep -q -E "ERROR: AddressSanitizer|runtime error:" "$log"; then
                failures=$((failures + 1))
                echo "start $starts ($catalogue, consent $consent): exit $code"
                grep -E -A20 "ERROR: AddressSanitizer|runtime error:" "$log" | head -40
            fi
        done
    done
    echo "round $round: $starts starts, $failures failed"
done
[ $failures -eq 0 ]
