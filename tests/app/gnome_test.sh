#!/usr/bin/env bash
# The program on GNOME with the AppIndicator extension (run inside
# scripts/with-desktop --gnome): it goes through XWayland, its item is in the
# top bar and its face counts down there, a click shows the menu the
# extension builds from the exported one, the menu opens the panel, a work
# phase's end shows the popup and a notification GNOME Shell itself holds,
# the card stays where it is put and above other windows, and "退出" quits.
# What the shell shows is asked of the shell, and the clicks go through its
# own seat.
#   gnome_test.sh /path/to/vorbel SCREENSHOT_DIR
set -u
vorbel=$1 shots=$2
here=$(dirname "$0")
. "$here/checks.sh"
. "$here/gnome.sh"
mkdir -p "$shots"

# A pairing host on this machine that only notes that the program came: the
# code pasted into the pairing window reached its field and was sent.
/usr/bin/python3 -c 'import socket, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen()
print(s.getsockname()[1], flush=True)
c, _ = s.accept(); open(sys.argv[1], "w").write("came"); c.close()' "$(mktemp -u /tmp/vorbel-claim.XXXXXX)" >"${TMPDIR:-/tmp}/vorbel-claim-port.$$" &
listener=$!
for _ in $(seq 1 50); do [ -s "${TMPDIR:-/tmp}/vorbel-claim-port.$$" ] && break; sleep 0.1; done
claim_port=$(cat "${TMPDIR:-/tmp}/vorbel-claim-port.$$")
rm -f "${TMPDIR:-/tmp}/vorbel-claim-port.$$"
export VorbelDefaultPairingHost="127.0.0.1:$claim_port"

# A one-minute work phase: its last minute counts seconds on the icon, and
# the reminder comes within the test (time away is not a break here: the
# shell's idle monitor sees no hand between the test's clicks).
start_program "$vorbel" '[General]\nreminderInterval=1\nloginAutostartOffered=true\ncountAwayAsBreak=false\n'

card=""
for _ in $(seq 1 50); do card=$(shell_windows "$program" | grep '^沃贝倒计时'); [ -n "$card" ] && break; sleep 0.1; done
IFS='|' read -r _ client above sticky rect <<<"$card"
check "the card goes through XWayland by default ($client)" test "$client" = x11
check "the card is above other windows and on every workspace ($above, $sticky)" \
  test "$above|$sticky" = "true|true"

icon=""
for _ in $(seq 1 50); do icon=$(shell_tray_icon); [ -n "$icon" ] && break; sleep 0.1; done
check "the item is in the top bar (${icon:-not shown})" test -n "$icon"
check "no console line about a missing tray" bash -c "! grep -q '未找到系统托盘' '$work/log'"
# Qt's GTK theme would bring GTK and, through GDK, Mesa's OpenGL; the card
# and the windows are drawn in software.
grep -o '/[^ ]*\.so[^ ]*' "/proc/$program/maps" | sort -u >"$work/libraries"
heavy=$(grep -E 'libgtk-3|libgdk-3|libqgtk3|libcairo|libpango|libGLX_mesa|libEGL_mesa|libglapi|_dri\.so|/libGL\.so' "$work/libraries" | tr '\n' ' ')
check "no GTK and no OpenGL driver in the program (${heavy:-none})" test -z "$heavy"
read -r ix iy iw ih <<<"${icon:-0 0 0 0}"
cx=$((ix + iw / 2)) cy=$((iy + ih / 2))
face() {
  shell_screenshot "$work/$1.png"
  convert "$work/$1.png" -crop "${iw}x${ih}+${ix}+${iy}" +repage "$work/$1-icon.png"
}
face before
cp "$work/before.png" "$shots/gnome-top-bar.png"
face_changed() { face after; ! compare -metric AE "$work/before-icon.png" "$work/after-icon.png" null: 2>/dev/null; }
for _ in $(seq 1 20); do face_changed && break; sleep 0.2; done
check "the countdown face changes in the top bar" face_changed

# The card is dragged by its body, and stays above a window opened over it.
check_card_drags "the card is dragged by its body"
read -r mx my _ _ <<<"$card_rect"
xmessage -geometry 500x300+$((mx - 100))+$((my - 60)) "a window over the card" 2>/dev/null &
other=$!
for _ in $(seq 1 50); do shell_eval "global.display.focus_window ? global.display.focus_window.get_title() : ''" | grep -q xmessage && break; sleep 0.1; done
top=$(shell_eval "global.display.sort_windows_by_stacking(global.get_window_actors().map(a => a.meta_window))
  .map(w => w.get_title()).filter(t => t == 'xmessage' || t.startsWith('沃贝倒计时')).join(',')")
check "the card stays above a window opened over it (bottom to top: $top)" grep -q 'xmessage,沃贝倒计时' <<<"$top"
shell_screenshot "$shots/gnome-card-above.png"
kill "$other" 2>/dev/null

# The menu: a click on the item shows it (the extension opens the menu on a
# left click rather than activating the item).
menu_items() {
  shell_eval "const k = Object.keys(Main.panel.statusArea).find(k => k.startsWith('appindicator-'));
    const m = Main.panel.statusArea[k].menu;
    m.isOpen ? m._getMenuItems().filter(i => i.label).map(i => i.label.text + '|' +
      i.actor.get_transformed_position().concat(i.actor.get_transformed_size()).map(Math.round).join(' '))
      .join(String.fromCharCode(10)) : ''" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin))'
}
click_menu_item() {  # click_menu_item LABEL: opens the menu and clicks the item
  local line mx my mw mh
  shell_click "$cx" "$cy"
  # Until the menu has its place (while it opens, the item's is NaN).
  for _ in $(seq 1 30); do
    line=$(menu_items | grep -E "^$1\|[0-9]+ [0-9]+ [0-9]+ [0-9]+$")
    [ -n "$line" ] && break
    sleep 0.1
  done
  read -r mx my mw mh <<<"${line#*|}"
  [ -n "$line" ] && shell_click $((mx + mw / 2)) $((my + mh / 2))
}
shell_click "$cx" "$cy"
for _ in $(seq 1 30); do menu_items | grep -q '^退出|' && break; sleep 0.1; done
labels=$(menu_items | cut -d'|' -f1 | tr '\n' ',')
check "a click shows the menu ($labels)" grep -q '▣ 显示小窗,.*退出,' <<<"$labels"
sleep 0.3
shell_screenshot "$shots/gnome-menu.png"
shell_click "$cx" "$cy"  # closes it

click_menu_item '▣ 显示小窗'
panel=""
for _ in $(seq 1 50); do panel=$(shell_windows "$program" | grep '^沃贝|'); [ -n "$panel" ] && break; sleep 0.1; done
check "the menu's 显示小窗 opens the panel (${panel:-none})" test -n "$panel"
read -r px py pw _ <<<"${panel##*|}"
check "the panel opens under the icon (at ${px:-?},${py:-?})" test "${py:-999}" -lt 120 -a $((${px:-0} + ${pw:-0})) -ge "$ix"
sleep 0.6
shell_screenshot "$shots/gnome-panel.png"
shell_eval "const w = global.get_window_actors().map(a => a.meta_window).find(w => w.get_pid() == $program && w.get_title() == '沃贝'); if (w) w.delete(global.get_current_time()); true" >/dev/null

# The pairing window from the menu, in a process of its own started by the
# program: a code copied in GNOME (the shell's own Wayland clipboard) is
# pasted into its field with Ctrl+V and sent with Return.
click_menu_item '🔗 连接小程序…'
pairing="" pairing_pid=""
for _ in $(seq 1 50); do
  pairing_pid=$(pgrep -P "$program" -f -- '--pairing-window' || true)
  [ -z "$pairing_pid" ] || pairing=$(shell_windows "$pairing_pid" | grep '^连接小程序')
  [ -n "$pairing" ] && break
  sleep 0.1
done
check "the menu opens the pairing window (${pairing:-none})" test -n "$pairing"
shell_eval "const St = imports.gi.St; St.Clipboard.get_default().set_text(St.ClipboardType.CLIPBOARD, '123 456'); true" >/dev/null
sleep 0.5
# XWayland drops the first key after a window of its takes the focus (it is
# still taking the keyboard's keymap): a Shift tap goes first.
shell_keys Shift_L Control_L+v
sleep 0.3
shell_screenshot "$shots/gnome-pairing-pasted.png"
shell_keys Return
for _ in $(seq 1 50); do kill -0 "$listener" 2>/dev/null || break; sleep 0.1; done
check "the pasted code is sent to the pairing host" bash -c "! kill -0 $listener 2>/dev/null"
kill "$listener" 2>/dev/null
shell_eval "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() == ${pairing_pid:-0} && w.get_title() == '连接小程序').forEach(w => w.delete(global.get_current_time())); true" >/dev/null

# The work phase ends within the minute: the popup, and GNOME Shell's own
# notification.
for _ in $(seq 1 80); do shell_notifications | grep -q '沃贝' && break; sleep 1; done
check "GNOME Shell holds the reminder notification ($(shell_notifications | grep '沃贝' | head -1))" \
  bash -c "$(declare -f shell_notifications shell_eval); gnome_shell_call=$gnome_shell_call; shell_notifications | grep -q '🪑 沃贝'"
popup=""
for _ in $(seq 1 30); do popup=$(shell_windows "$program" | grep '^沃贝|' | grep -E '\|[0-9]+ [0-9]+ 2[89][0-9] [12][0-9][0-9]$'); [ -n "$popup" ] && break; sleep 0.2; done
check "the reminder popup appears (${popup:-none})" test -n "$popup"
sleep 0.5
shell_screenshot "$shots/gnome-reminder.png"

click_menu_item '退出'
check_quits "退出 in the top bar's menu quits the program"
summary
