#!/usr/bin/env bash
# Builds the Debian package from the build folder with scripts/package (which
# fails on any lintian error), then looks inside it. It installs nothing: the
# README's test command has installed the packaging tools beforehand.
#   package_test.sh BUILD_DIR
set -uo pipefail
build=$1
. "$(dirname "$0")/checks.sh"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
deb=$("$(dirname "$0")/../../scripts/package" --no-deps "$build" | tail -1)
check "scripts/package builds a lintian-clean package" test -f "$deb"
[ -f "$deb" ] || { summary; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for needed in qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtqml-workerscript \
              fonts-noto-cjk fonts-noto-color-emoji fonts-material-design-icons-iconfont \
              fonts-dejavu-core libqt6quick6 libqt6keychain1; do
  check "Depends names $needed" grep -qE "(^|, )$needed( |,|$)" <<<"$depends"
done
# The program uses Qt's public interface only, so any Qt 6 release of the
# same series will do: no tie to one exact release.
check "Depends names no exact Qt release" bash -c '! grep -q qt6-base-abi <<<"$1"' _ "$depends"
check "Installed-Size is set" test -n "$(dpkg-deb -f "$deb" Installed-Size)"
check "Section is utils" test "$(dpkg-deb -f "$deb" Section)" = utils

dpkg-deb -x "$deb" "$unpacked"
# Debian's hardening: relocations bound at start, checked string functions.
check "the program binds its relocations at start (-z now)" \
  bash -c 'readelf -d "$1" | grep -qE "FLAGS.*(BIND_NOW|NOW)"' _ "$unpacked/usr/bin/vorbel"
check "the program uses the checked string and memory functions (fortify)" \
  bash -c 'readelf --dyn-syms -W "$1" | grep -q "__[a-z]*_chk"' _ "$unpacked/usr/bin/vorbel"
check "the menu entry and the icon are in the package" \
  test -f "$unpacked/usr/share/applications/vorbel.desktop" -a -f "$unpacked/usr/share/icons/hicolor/scalable/apps/vorbel.svg"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$unpacked/usr/bin/vorbel" --version 2>&1)
check "the unpacked program answers --version ($version)" test "$version" = "vorbel $(dpkg-deb -f "$deb" Version)"
summary
