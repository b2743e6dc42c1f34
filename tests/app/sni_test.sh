#!/usr/bin/env bash
# The program beside a StatusNotifierItem host (run inside
# scripts/with-desktop --sni, an xfce4-panel): its item is registered and
# shown in the panel, the countdown face changes there, a left click on it
# opens the panel window, and "退出" in the menu the host builds from the
# exported menu quits the program.
#   sni_test.sh /path/to/vorbel SCREENSHOT_DIR
set -u
vorbel=$1 shots=$2
. "$(dirname "$0")/checks.sh"
mkdir -p "$shots"

# A one-minute work phase: its last minute counts seconds on the icon. No card.
start_program "$vorbel" '[General]\nreminderInterval=1\nshowFloatingWindow=false\n'

item=$(tray_item)
check "the item is registered with the watcher ($item)" test -n "$item"
check "no console line about a missing tray" bash -c "! grep -q '未找到系统托盘' '$work/log'"

# The icon is what differs from the panel's plain background in its right end.
locate() {
  import -window root "$work/screen.png" 2>/dev/null
  convert "$work/screen.png" -crop 400x32+880+0 +repage -fuzz 12% -trim -format '%w %h %X %Y' info: 2>/dev/null
}
read -r w h x y < <(for _ in $(seq 1 75); do g=$(locate); [ -n "$g" ] && [ "${g%% *}" -lt 100 ] && { echo "$g"; break; }; sleep 0.2; done)
check "the icon is drawn in the panel (${w:-?}x${h:-?})" test "${w:-0}" -ge 12 -a "${w:-0}" -le 40
cx=$((880 + ${x:-0} + ${w:-0} / 2)) cy=$((${y:-0} + ${h:-0} / 2))
convert "$work/screen.png" -crop 400x32+880+0 +repage "$work/face1.png"
cp "$work/screen.png" "$shots/sni-panel.png"
face_changed() {
  import -window root "$work/screen2.png" 2>/dev/null
  convert "$work/screen2.png" -crop 400x32+880+0 +repage "$work/face2.png"
  ! compare -metric AE "$work/face1.png" "$work/face2.png" null: 2>/dev/null
}
# The last minute shows seconds: the face changes within a second or two.
for _ in $(seq 1 50); do face_changed && break; sleep 0.1; done
check "the countdown face changes on the host" face_changed

xdotool mousemove "$cx" "$cy" click 1
for _ in $(seq 1 50); do xdotool search --onlyvisible --name "^沃贝$" >/dev/null && break; sleep 0.1; done
panel=$(xdotool search --onlyvisible --name "^沃贝$" | head -1)
check "a left click on the icon opens the panel" test -n "$panel"
if [ -n "$panel" ]; then
  eval "$(xdotool getwindowgeometry --shell "$panel")"
  check "the panel opens next to the icon (at $X,$Y)" test "$Y" -lt 120 -a $((X + WIDTH)) -ge 900
  sleep 0.6  # past its fade-in
  import -window root "$shots/sni-panel-open.png" 2>/dev/null
  xdotool mousemove "$cx" "$cy" click 1  # closes it again
  for _ in $(seq 1 30); do xdotool search --onlyvisible --name "^沃贝$" >/dev/null || break; sleep 0.1; done
fi

# The host's own menu, built from the exported one: the last item is "退出".
menus() { xdotool search --onlyvisible --pid "$(pgrep -x -n xfce4-panel)" 2>/dev/null | wc -l; }
before=$(menus)
xdotool mousemove "$cx" "$cy" click 3
for _ in $(seq 1 50); do [ "$(menus)" -gt "$before" ] && break; sleep 0.1; done
import -window root "$shots/sni-menu.png" 2>/dev/null
xdotool key Up sleep 0.2 key Return
check_quits "退出 in the host's menu quits the program"
summary
