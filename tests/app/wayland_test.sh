#!/usr/bin/env bash
# The program as a native Wayland client (run inside scripts/with-desktop
# --wayland: headless sway, waybar, mako): it starts on Wayland, its item is
# in waybar's tray, activating the item opens the panel, a work phase's end
# shows the reminder popup and a notification, and "退出" in the exported
# menu quits it. The headless compositor has no pointer, so the tray host's
# clicks are made as the host makes them: Activate on the item, and a
# "clicked" event on the menu item.
#   wayland_test.sh /path/to/vorbel SCREENSHOT_DIR
set -u
vorbel=$1 shots=$2
. "$(dirname "$0")/checks.sh"
mkdir -p "$shots"

# A one-minute work phase, so the reminder comes within the test (time away
# is not a break here: nobody touches the seat while it runs).
start_program "$vorbel" '[General]\nreminderInterval=1\ncountAwayAsBreak=false\n'

windows() {  # the program's windows: "title width height shell", one a line
  swaymsg -t get_tree -r | jq -r '.. | objects | select(.pid? == '"$program"') |
    select(.type == "floating_con" or .type == "con") | "\(.name) \(.rect.width) \(.rect.height) \(.shell)"'
}
for _ in $(seq 1 50); do windows | grep -q '^沃贝倒计时' && break; sleep 0.1; done
check "the card is a native Wayland window ($(windows | grep '^沃贝倒计时' | awk '{print $NF}'))" \
  bash -c "$(declare -f windows); program=$program; windows | grep -q '^沃贝倒计时 .* xdg_shell$'"

item=$(tray_item)
check "the item is registered with waybar's watcher ($item)" test -n "$item"
service=${item%%/*} path=/${item#*/}
check "no console line about a missing tray" bash -c "! grep -q '未找到系统托盘' '$work/log'"
check "time away is told by sway's idle notifications" \
  grep -q '^离开检测：.*Wayland 空闲通知（键盘与鼠标）' "$work/log"
check "full-screen windows are told by sway's window list" \
  grep -q '^推迟提醒：.*Wayland 全屏窗口（wlroots）' "$work/log"

# The icon is what differs from waybar's plain background in its right end.
for _ in $(seq 1 50); do
  grim "$work/screen.png"
  geometry=$(convert "$work/screen.png" -crop 400x30+880+0 +repage -fuzz 12% -trim -format '%w %h' info: 2>/dev/null)
  [ "${geometry%% *}" -ge 12 ] 2>/dev/null && [ "${geometry%% *}" -le 40 ] && break
  sleep 0.1
done
check "the icon is drawn in waybar (${geometry:-none})" test "${geometry%% *}" -ge 12 -a "${geometry%% *}" -le 40
cp "$work/screen.png" "$shots/wayland-desktop.png"

gdbus call --session --dest "$service" --object-path "$path" \
  --method org.kde.StatusNotifierItem.Activate 1268 15 >/dev/null
for _ in $(seq 1 50); do windows | grep -qE '^沃贝 34[0-9] ' && break; sleep 0.1; done
check "activating the item opens the panel ($(windows | grep '^沃贝 ' | head -1))" \
  bash -c "$(declare -f windows); program=$program; windows | grep -qE '^沃贝 34[0-9] '"
sleep 0.6
grim "$shots/wayland-panel.png"
gdbus call --session --dest "$service" --object-path "$path" \
  --method org.kde.StatusNotifierItem.Activate 1268 15 >/dev/null  # closes it again

# The work phase ends within the minute: popup and notification.
# (The compositor's rectangles include its thin floating border.)
for _ in $(seq 1 80); do windows | grep -qE '^沃贝 28[0-9] 18[0-9] ' && break; sleep 1; done
check "the reminder popup appears" bash -c "$(declare -f windows); program=$program; windows | grep -qE '^沃贝 28[0-9] 18[0-9] '"
for _ in $(seq 1 30); do makoctl list 2>/dev/null | grep -q '🪑 沃贝' && break; sleep 0.2; done
check "mako shows the reminder notification" bash -c "makoctl list | grep -q '🪑 沃贝'"
sleep 0.5
grim "$shots/wayland-reminder.png"

# The exported menu, as a host drives it: about to show, then a click on 退出.
check_quit_from_exported_menu "$item"
summary
