#!/usr/bin/env bash
# Elmiro's developer entry point on Debian 12.
#   tools/dev.sh run    install what is missing, build, start the application
#   tools/dev.sh test   install what is missing, build, run every test headless
#   tools/dev.sh build  install what is missing, build (preset: ELMIRO_PRESET, default dev)
#   tools/dev.sh package  install what is missing, build the Debian package into build/package
set -euo pipefail
cd "$(dirname "$0")/.."

PRESET=${ELMIRO_PRESET:-dev}

APT_PACKAGES=(
    build-essential cmake ninja-build pkg-config git ca-certificates ccache dpkg-dev file
    clang libclang-rt-14-dev libgtest-dev libbenchmark-dev
    nodejs npm
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev
    qt6-multimedia-dev qt6-svg-dev qt6-shadertools-dev libqt6svg6 libqt6opengl6-dev libqt6sql6-sqlite
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick qml6-module-qtquick-controls
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-templates
    qml6-module-qtquick-dialogs qml6-module-qtquick-shapes qml6-module-qtqml-workerscript
    qml6-module-qt-labs-platform qml6-module-qt-labs-folderlistmodel qml6-module-qtwebengine qml6-module-qtwebchannel
    qml6-module-qtmultimedia qml6-module-qttest
    libgl1-mesa-dev libxkbcommon-dev libxcb1-dev
    libicu-dev libsodium-dev libsqlite3-dev sqlite3
    xvfb xauth xdotool x11-utils dbus ffmpeg minisign time python3
    at-spi2-core python3-pyatspi
    desktop-file-utils appstream playerctl lintian weston qt6-wayland
    fonts-noto-core fonts-dejavu-core
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for pkg in "${APT_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    # A Node.js from elsewhere (with its own npm) serves as well as Debian's.
    if command -v npm >/dev/null 2>&1; then
        local kept=()
        for pkg in "${missing[@]}"; do
            [ "$pkg" = nodejs ] || [ "$pkg" = npm ] || kept+=("$pkg")
        done
        missing=("${kept[@]+"${kept[@]}"}")
    fi
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
            "${missing[@]}"
    fi
}

build() {
    cmake --preset "$PRESET"
    cmake --build --preset "$PRESET"
}

# The Debian package: the release build with updates left to the package manager.
package() {
    cmake --preset package
    cmake --build --preset package
    cpack --preset package
}

case "${1:-}" in
run)
    install_missing
    build
    exec "./build/$PRESET/src/host/elmiro"
    ;;
test)
    install_missing
    build
    # Headless: an X server of our own; Chromium without GPU, and without its sandbox
    # because CI runs as root. These flags are for tests only, never for the application.
    export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
    export QTWEBENGINE_DISABLE_SANDBOX=1
    export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
    # The fuzz targets first (clang, sanitizers, a bounded time each), the tests last, so
    # the run ends with CTest's summary of the whole suite.
    cmake --preset fuzz
    cmake --build --preset fuzz --target fuzzers
    ctest --test-dir build/fuzz --output-on-failure
    # The package the suite installs and starts.
    package
    # A test that fails is run once more: the whole-window tests drive a real Chromium,
    # whose playback has stalled on a busy machine before (the stand-in's silent video
    # cured the stall we could reproduce). A test that fails twice fails.
    exec xvfb-run -a -s "-screen 0 1280x800x24" \
        ctest --test-dir "build/$PRESET" --output-on-failure --timeout 600 --repeat until-pass:2
    ;;
build)
    install_missing
    build
    ;;
package)
    install_missing
    package
    ls build/package/*.deb
    ;;
*)
    echo "usage: $0 run|test|build|package" >&2
    exit 2
    ;;
esac
