#!/usr/bin/env bash
# The program on GNOME as installed upstream, without a tray extension (run
# inside scripts/with-desktop --gnome --no-tray): it says on the console that
# there is no tray, a second start opens the panel as a window, the panel's
# "⋯" menu reaches every item, and "退出" there quits. First the card as a
# native Wayland client, for comparison with the XWayland default: where
# Mutter puts it, whether it is above other windows, whether it drags.
#   gnome_no_tray_test.sh /path/to/vorbel SCREENSHOT_DIR
set -u
vorbel=$1 shots=$2
here=$(dirname "$0")
. "$here/checks.sh"
. "$here/gnome.sh"
mkdir -p "$shots"

card_of() { shell_windows "$1" | grep '^沃贝倒计时'; }

# Native Wayland, asked for by name.
QT_QPA_PLATFORM=wayland start_program "$vorbel" '[General]\nloginAutostartOffered=true\n'
card=""
for _ in $(seq 1 50); do card=$(card_of "$program"); [ -n "$card" ] && break; sleep 0.1; done
IFS='|' read -r _ client above sticky rect <<<"$card"
check "QT_QPA_PLATFORM=wayland wins: the card is a Wayland client ($client)" test "$client" = wayland
echo "INFO: as a native Wayland client Mutter puts the card at ${rect% * *}; above: $above; on every workspace: $sticky"
check_card_drags "the Wayland card is dragged by its body"
shell_screenshot "$shots/gnome-wayland-card.png"
kill -TERM "$program"
check_quits "the Wayland copy quits on SIGTERM"
rm -rf "$XDG_CONFIG_HOME" "$work"

# The default, without a tray.
start_program "$vorbel" '[General]\nloginAutostartOffered=true\n'
for _ in $(seq 1 50); do grep -q "未找到系统托盘" "$work/log" && break; sleep 0.1; done
check "says once that there is no tray" test "$(grep -c '未找到系统托盘' "$work/log")" -eq 1
card=""
for _ in $(seq 1 50); do card=$(card_of "$program"); [ -n "$card" ] && break; sleep 0.1; done
check "the card is on screen (${card:-none})" test -n "$card"

second_out=$("$vorbel" 2>&1); second_status=$?
check "a second start hands over and exits with 0 ($second_status)" test "$second_status" -eq 0
check "a second start says so" grep -q "已在运行" <<<"$second_out"
panel=""
for _ in $(seq 1 50); do panel=$(shell_windows "$program" | grep '^沃贝|'); [ -n "$panel" ] && break; sleep 0.1; done
check "the running copy opens its panel as a window (${panel:-none})" test -n "$panel"
sleep 0.6
shell_screenshot "$shots/gnome-no-tray-panel.png"

# The "⋯" button sits in the panel's top right corner, under the title bar.
read -r px py pw ph <<<"${panel##*|}"
shell_click $((px + pw - 26)) $((py + ph - 500 + 23))
menu=""
for _ in $(seq 1 30); do
  menu=$(shell_eval "global.get_window_actors().map(a => a.meta_window)
    .filter(w => w.get_pid() == $program && w.is_override_redirect())
    .map(w => { const r = w.get_frame_rect(); return [r.x, r.y, r.width, r.height].join(' '); }).join(',')" | tr -d '"')
  [ -n "$menu" ] && break
  sleep 0.1
done
read -r mx my mw mh <<<"${menu:-0 0 0 0}"
check "the ⋯ button opens the menu (${menu:-none})" test "$mh" -ge 200
sleep 0.3
shell_screenshot "$shots/gnome-no-tray-menu.png"
# Its last item is 退出.
shell_click $((mx + mw / 3)) $((my + mh - 10))
check_quits "退出 in the ⋯ menu quits the program"
summary
