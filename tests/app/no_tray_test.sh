#!/usr/bin/env bash
# The program on a desktop without a tray host (run inside
# scripts/with-desktop --no-tray): it keeps running and says so once, a second
# start hands over to it and opens its panel as a window, and the icon shows
# up when a tray host starts later. Windows are matched by their exact title:
# the floating card, titled otherwise, is on screen from the start.
#   no_tray_test.sh /path/to/vorbel
set -u
vorbel=$1
. "$(dirname "$0")/checks.sh"

XDG_CONFIG_HOME=$(mktemp -d) || exit 1

export XDG_CONFIG_HOME
log=$(mktemp)
"$vorbel" >"$log" 2>&1 &
first=$!
trap 'kill -9 $first ${tray:-} 2>/dev/null; rm -rf "$XDG_CONFIG_HOME" "$log"' EXIT

for _ in $(seq 1 50); do grep -q "未找到系统托盘" "$log" && break; sleep 0.1; done
check "says once that there is no tray" test "$(grep -c '未找到系统托盘' "$log")" -eq 1
check "keeps running" kill -0 "$first"
check "no panel before it is asked for" bash -c '! xdotool search --onlyvisible --name "^沃贝$" >/dev/null'

second_out=$("$vorbel" 2>&1); second_status=$?
check "a second start exits at once with status 0" test "$second_status" -eq 0
check "a second start says it handed over" grep -q "已在运行" <<<"$second_out"
for _ in $(seq 1 50); do xdotool search --onlyvisible --name "^沃贝$" >/dev/null && break; sleep 0.1; done
check "the running one opened its panel as a window" xdotool search --onlyvisible --name "^沃贝$"
# Only the copies this script started count; other sessions may run their own.
check "still only one countdown running" test "$(pgrep -x -P $$ vorbel | wc -l)" -eq 1

trayer --edge top --align right --widthtype request --height 32 --SetDockType true \
  --transparent false --tint 0x333333 >/dev/null 2>&1 &
tray=$!
# The icon is drawn in the tray's corner once embedded: many colours there.
icon_seen() {
  local colours
  colours=$(import -window root -crop 32x32+$(( $(xdpyinfo | awk '/dimensions/{split($2,a,"x"); print a[1]}') - 32 ))+0 \
    png:- 2>/dev/null | convert png:- -format %k info: 2>/dev/null)
  [ "${colours:-0}" -gt 8 ]
}
for _ in $(seq 1 40); do icon_seen && break; sleep 0.25; done
check "the icon appears when a tray host starts" icon_seen

kill -TERM "$first"
wait "$first"; status=$?
check "quits with status 0" test "$status" -eq 0

summary
