#!/usr/bin/env bash
# How much of the QML compiles to C++ ahead of time: runs the build's own QML compiler
# commands again (into a scratch file) with the compiler's log on, and counts the
# bindings and functions it compiled and those left to the interpreter, with the most
# common reasons. Uses an existing build tree (default: build/dev).
#   tools/qml-compile-report.sh [build-dir] [--files]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/dev}
[ -f "$BUILD/build.ninja" ] || { echo "no build tree at $BUILD" >&2; exit 2; }
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT

ninja -C "$BUILD" -t commands elmiro \
    | grep '/qmlcachegen ' | grep -v -- '--resource-name' \
    | sed -E "s| -o [^ ]+| -o $SCRATCH/unit.cpp|" >"$SCRATCH/commands"
export QT_LOGGING_RULES="qt.qml.compiler.aot=true"
while read -r command; do
    file=${command##* }
    bash -c "$command" 2>&1 | grep -E '^qt.qml.compiler.aot: (Compiling|Compilation failed)' \
        | sed "s|^|${file#"$PWD"/} |" || true
done <"$SCRATCH/commands" >"$SCRATCH/log"

total=$(grep -c ' Compiling ' "$SCRATCH/log" || true)
failed=$(grep -c 'Compilation failed' "$SCRATCH/log" || true)
echo "$(grep -c . "$SCRATCH/commands") QML files; $total bindings and functions," \
     "$((total - failed)) compiled to C++, $failed left to the interpreter"
echo "most common reasons:"
grep 'Compilation failed' "$SCRATCH/log" | sed -E 's/.*warning: //; s/"$//' | cut -c1-100 \
    | sort | uniq -c | sort -rn | head -15
if [ "${2:-}" = "--files" ]; then
    echo "left to the interpreter, by file:"
    grep 'Compilation failed' "$SCRATCH/log" | cut -d' ' -f1 | sort | uniq -c | sort -rn
fi
