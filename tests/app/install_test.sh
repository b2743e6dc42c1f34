#!/usr/bin/env bash
# Installs the build into a temporary folder, as a package would, and checks
# what a desktop reads: the menu entry, the software-centre entry, the icons,
# the manual page, and that the installed program answers without a display.
#   install_test.sh BUILD_DIR
set -uo pipefail
build=$1
. "$(dirname "$0")/checks.sh"
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
share="$dest/usr/share"

check "the program is installed" test -x "$dest/usr/bin/vorbel"
check "desktop-file-validate accepts the menu entry" desktop-file-validate "$share/applications/vorbel.desktop"
check "the menu entry names the program's icon" grep -qx 'Icon=vorbel' "$share/applications/vorbel.desktop"
check "appstreamcli accepts the metainfo" appstreamcli validate --no-net "$share/metainfo/com.vorbel.Vorbel.metainfo.xml"
check "the scalable icon" test -s "$share/icons/hicolor/scalable/apps/vorbel.svg"
for size in 16 22 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/vorbel.png"
  check "the ${size}px icon is ${size}x${size}" test "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}"
done
check "the manual page is compressed and names the options" \
  bash -c "gzip -dc '$share/man/man1/vorbel.1.gz' | grep -q -- 'version'"
check "the package's copyright and changelog" test -s "$share/doc/vorbel/copyright" -a -s "$share/doc/vorbel/changelog.gz"

# No display and no session bus: the options must still answer.
noenv=(env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS)
version=$("${noenv[@]}" "$dest/usr/bin/vorbel" --version 2>&1)
is_version() { [[ $1 =~ ^vorbel\ [0-9]+\.[0-9]+\.[0-9]+$ ]]; }
check "--version answers without a display ($version)" is_version "$version"
"${noenv[@]}" "$dest/usr/bin/vorbel" --help >"$dest/help" 2>&1
check "--help answers and lists --version" grep -q -- '--version' "$dest/help"
"${noenv[@]}" "$dest/usr/bin/vorbel" --frobnicate >/dev/null 2>"$dest/err"
status=$?
check "an unknown option exits with status 2 ($status)" test "$status" -eq 2
check "and says which option" grep -q -- '--frobnicate' "$dest/err"
"${noenv[@]}" "$dest/usr/bin/vorbel" stray >/dev/null 2>&1
check "a stray argument exits with status 2" test "$?" -eq 2
"${noenv[@]}" "$dest/usr/bin/vorbel" --help=1 >/dev/null 2>"$dest/err"
status=$?
check "a known option with a value exits with status 2 ($status)" test "$status" -eq 2
check "and names the argument in Chinese, no English" \
  bash -c 'grep -q -- "无法识别的参数“--help=1”" "$1" && ! grep -q "[A-Za-z]\{5,\}" <(sed "s/--help=1//; s/vorbel//g" "$1")' _ "$dest/err"
# No display at all, and a display that is not there: one Chinese line, status 1.
for display in "" ":97"; do
  env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" XDG_CONFIG_HOME="$dest/config" \
    XDG_RUNTIME_DIR="$dest" "$dest/usr/bin/vorbel" >"$dest/out" 2>&1
  status=$?
  check "without a display (DISPLAY='$display') it exits with status 1 ($status)" test "$status" -eq 1
  check "and says there is no graphical session" grep -q '未找到图形会话' "$dest/out"
  check "in one line" test "$(wc -l <"$dest/out")" -eq 1
done
summary
