#!/usr/bin/env bash
# The program on KDE Plasma (run inside scripts/with-desktop --plasma: KWin
# headless with XWayland, plasmashell, kded5): it goes through XWayland, its item
# is in Plasma's system tray and its face changes there, activating the item
# opens the panel, a work phase's end shows the popup and a notification that
# Plasma's own server takes, and "退出" in the exported menu quits. What is
# on screen is asked of KWin; the headless compositor has no pointer, so the
# tray's clicks are made as Plasma's tray makes them: Activate on the item,
# and a "clicked" event on the menu item.
#   plasma_test.sh /path/to/vorbel SCREENSHOT_DIR
set -u
vorbel=$1 shots=$2
here=$(dirname "$0")
kwin_call=$here/../../scripts/kwin-call
. "$here/checks.sh"
mkdir -p "$shots"
windows() { "$kwin_call" windows | grep "|$program|"; }

# The notifications the program sends, and what the server answers.
notifications=$(mktemp)
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  "type='method_return'" "type='error'" >"$notifications" 2>/dev/null &
monitor=$!
trap 'kill $monitor 2>/dev/null; rm -f "$notifications"' EXIT

# The tray's corner before the program, to find its icon by what changed.
sleep 2
"$kwin_call" screenshot "$shots/plasma-before.png"

# A one-minute work phase, so the reminder comes within the test (time away
# is not a break here: nobody touches the seat while it runs).
start_program "$vorbel" '[General]\nreminderInterval=1\nloginAutostartOffered=true\ncountAwayAsBreak=false\n'
trap 'kill -9 $program 2>/dev/null; kill $monitor 2>/dev/null; rm -rf "$XDG_CONFIG_HOME" "$work" "$notifications"' EXIT

card=""
for _ in $(seq 1 50); do card=$(windows | grep '^沃贝倒计时'); [ -n "$card" ] && break; sleep 0.1; done
check "the card is on screen (${card:-none})" test -n "$card"
# KWin is asked for every desktop once more after it took the card.
for _ in $(seq 1 30); do
  case $card in *"|true|true|"*) break ;; esac
  sleep 0.1; card=$(windows | grep '^沃贝倒计时')
done
IFS='|' read -r _ _ above sticky rect <<<"$card"
# 100 from the left, and as high as 800 up from the panel allows.
check "the card is where the program put it, above other windows and on every desktop ($rect, $above, $sticky)" \
  test "${rect% * *}|$above|$sticky" = "100 0|true|true"
# Through XWayland, and without Qt's Wayland platform nothing loads Mesa's
# EGL: the card is drawn in software.
grep -o '/[^ ]*\.so[^ ]*' "/proc/$program/maps" | sort -u >"$work/libraries"
check "the program goes through XWayland" grep -q 'libqxcb\.so' "$work/libraries"
heavy=$(grep -E 'libqwayland|libEGL_mesa|libGLX_mesa|libglapi|_dri\.so|/libGL\.so' "$work/libraries" | tr '\n' ' ')
check "no Wayland platform and no OpenGL driver in the program (${heavy:-none})" test -z "$heavy"

item=$(tray_item)
check "the item is registered with Plasma's watcher ($item)" test -n "$item"
service=${item%%/*} path=/${item#*/}
check "no console line about a missing tray" bash -c "! grep -q '未找到系统托盘' '$work/log'"
check "time away is told by KWin's idle notifications" \
  grep -q '^离开检测：.*Wayland 空闲通知（键盘与鼠标）' "$work/log"
check "full-screen windows and do-not-disturb are told by KWin and Plasma" \
  grep -q '^推迟提醒：.*KDE Plasma 全屏窗口（KWin 脚本）.*通知服务的勿扰开关' "$work/log"

# The icon: what differs from before in the tray's end of the panel (the
# icons beside it move over to make room).
tray_area=300x44+900+756
changed() {
  "$kwin_call" screenshot "$work/$1.png"
  convert "$shots/plasma-before.png" "$work/$1.png" -crop "$tray_area" +repage \
    -compose difference -composite -threshold 10% -trim -format '%w %h %X %Y' info: 2>/dev/null
}
geometry=""
for _ in $(seq 1 50); do
  geometry=$(changed now)
  [ "${geometry%% *}" -ge 12 ] 2>/dev/null && [ "${geometry%% *}" -le 120 ] && break
  sleep 0.2
done
check "the icon is drawn in Plasma's tray (${geometry:-none})" test "${geometry%% *}" -ge 12 -a "${geometry%% *}" -le 120
cp "$work/now.png" "$shots/plasma-desktop.png"
face_changed() {
  "$kwin_call" screenshot "$work/later.png"
  ! compare -metric AE <(convert "$work/now.png" -crop "$tray_area" +repage png:-) \
    <(convert "$work/later.png" -crop "$tray_area" +repage png:-) null: 2>/dev/null
}
for _ in $(seq 1 30); do face_changed && break; sleep 0.2; done
check "the countdown face changes in the tray" face_changed

gdbus call --session --dest "$service" --object-path "$path" \
  --method org.kde.StatusNotifierItem.Activate 1200 770 >/dev/null
panel=""
for _ in $(seq 1 50); do panel=$(windows | grep '^沃贝|'); [ -n "$panel" ] && break; sleep 0.1; done
check "activating the item opens the panel (${panel:-none})" test -n "$panel"
sleep 0.6
"$kwin_call" screenshot "$shots/plasma-panel.png"
gdbus call --session --dest "$service" --object-path "$path" \
  --method org.kde.StatusNotifierItem.Activate 1200 770 >/dev/null  # closes it again

# The work phase ends within the minute: the popup, and the notification
# that Plasma's server answers with its number.
popup=""
for _ in $(seq 1 80); do popup=$(windows | grep '^沃贝|'); [ -n "$popup" ] && break; sleep 1; done
check "the reminder popup appears (${popup:-none})" test -n "$popup"
answered() {
  /usr/bin/python3 - "$notifications" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
calls = re.findall(r"method call .*? serial=(\d+) .*?member=Notify\n(?:(?!\n(?:method|signal|error)).)*?string \"🪑 沃贝\"", text, re.S)
for serial in calls:
    if re.search(r"method return .*? reply_serial=%s\n\s+uint32 [1-9]" % serial, text):
        sys.exit(0)
sys.exit(1)
PY
}
for _ in $(seq 1 30); do answered && break; sleep 0.2; done
check "Plasma's notification server takes the reminder" answered
check "no notification failure on the console" bash -c "! grep -q '通知发送失败' '$work/log'"
sleep 0.5
"$kwin_call" screenshot "$shots/plasma-reminder.png"

check_quit_from_exported_menu "$item"
summary
