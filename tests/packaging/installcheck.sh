#!/usr/bin/env bash
# Checks Elmiro as a person installs it, from outside the build tree:
#   installcheck.sh --install BUILD_DIR   installs the build into a scratch prefix
#   installcheck.sh --deb PACKAGE_DIR     unpacks the Debian package into a scratch root
#   installcheck.sh --lintian PACKAGE_DIR checks the package as a distribution does: lintian
#                                         reports no error and no warning
# then validates the launcher entry and the AppStream record, looks for the icons and
# starts the installed executable until its first ready frame.
set -euo pipefail

APP_ID=org.elmiro.desktop
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "${1:-}" in
--install)
    build=$2
    cmake --install "$build" --prefix "$scratch/usr" >/dev/null
    prefix=$scratch/usr
    ;;
--deb|--lintian)
    shopt -s nullglob
    debs=("$2"/elmiro_*.deb)
    [ ${#debs[@]} -eq 1 ] || fail "expected one package in $2 (tools/dev.sh package builds it), found ${#debs[@]}"
    deb=${debs[0]}
    echo "package: $deb"
    if [ "$1" = --lintian ]; then
        command -v lintian >/dev/null || fail "lintian is not installed (tools/dev.sh installs it)"
        # Informational tags are shown, not fatal.
        lintian --pedantic --info --fail-on error,warning "$deb" || fail "lintian found errors or warnings (above)"
        echo "lintian: no error, no warning"
        exit 0
    fi
    depends=$(dpkg-deb --field "$deb" Depends)
    echo "Depends: $depends"
    # Each package once: the linked libraries' packages come with their versions alone.
    duplicates=$(tr ',' '\n' <<<"$depends" | awk '{print $1}' | sort | uniq -d)
    [ -z "$duplicates" ] || fail "Depends names more than once: $duplicates"
    # From the binary's links, and from what it loads without linking.
    for needed in libqt6core6 libqt6webenginecore6 libsqlite3-0 qml6-module-qtquick-controls \
                  qml6-module-qtquick-dialogs \
                  qml6-module-qtwebengine libqt6webenginecore6-bin; do
        grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed"
    done
    # Nothing outside /usr, nothing of the build tree.
    if dpkg-deb --contents "$deb" | awk '{print $6}' | grep -Ev '^\./(usr/(bin|share/(applications|metainfo|icons|doc)/?)|usr/share/?$|usr/?$|$)' \
        | grep -Ev '^\./usr/share/(icons/hicolor|doc/elmiro|man/man1)(/|$)' \
        | grep -Ev '^\./usr/share/man/?$' \
        | grep -Ev '^\./usr/lib/(([a-z0-9_-]+-linux-gnu/)?(elmiro/(elmiro-web\.so)?)?)$'; then
        fail "unexpected files in the package (above)"
    fi
    dpkg-deb -x "$deb" "$scratch"
    prefix=$scratch/usr
    ;;
*)
    echo "usage: $0 --install BUILD_DIR | --deb PACKAGE_DIR | --lintian PACKAGE_DIR" >&2
    exit 2
    ;;
esac

desktop=$prefix/share/applications/$APP_ID.desktop
metainfo=$prefix/share/metainfo/$APP_ID.metainfo.xml
[ -x "$prefix/bin/elmiro" ] || fail "no executable in $prefix/bin"
# The web engine is a module loaded with the first video, not a library of the executable.
compgen -G "$prefix/lib/elmiro/elmiro-web.so" >/dev/null || compgen -G "$prefix/lib/*/elmiro/elmiro-web.so" >/dev/null \
    || fail "no web module under $prefix/lib"
if ldd "$prefix/bin/elmiro" | grep -q WebEngine; then fail "the executable links the web engine"; fi
desktop-file-validate "$desktop" || fail "launcher entry is not valid"
appstreamcli validate --no-net "$metainfo" || fail "AppStream record is not valid"
grep -qx "Icon=$APP_ID" "$desktop" || fail "launcher entry names another icon"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" \
    || fail "AppStream record launches another entry"
exec_line=$(grep '^Exec=' "$desktop")
exec_name=$(basename "${exec_line#Exec=}")
[ "$exec_name" = elmiro ] || fail "launcher starts $exec_name"
for icon in scalable/apps/$APP_ID.svg 16x16/apps/$APP_ID.png 48x48/apps/$APP_ID.png \
            128x128/apps/$APP_ID.png 256x256/apps/$APP_ID.png; do
    [ -s "$prefix/share/icons/hicolor/$icon" ] || fail "missing icon $icon"
done

# The installed executable on its own: a fresh home, no session bus, no build tree.
home=$scratch/home
mkdir -p "$home"
status=0
env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="${DISPLAY:-}" XAUTHORITY="${XAUTHORITY:-}" \
    XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-}" \
    XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
    ELMIRO_DATA_DIR="$home/library" DBUS_SESSION_BUS_ADDRESS="unix:path=$scratch/no-bus" \
    QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:-}" \
    QTWEBENGINE_DISABLE_SANDBOX="${QTWEBENGINE_DISABLE_SANDBOX:-}" \
    ELMIRO_QUIT_WHEN_READY=1 timeout 120 "$prefix/bin/elmiro" || status=$?
[ "$status" -eq 0 ] || fail "the installed executable did not reach its first ready frame (exit $status)"
echo "installed layout in $prefix: ok"
