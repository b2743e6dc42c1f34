#!/usr/bin/env bash
# The panel and the statistics window as a screen reader finds them: the real
# program, its panel opened, then the statistics window's own process on the
# history that run wrote, read through the desktop's AT-SPI registry
# (at-spi2-core), not through Qt.
#   atspi_test.sh /path/to/vorbel
set -u
vorbel=$1
. "$(dirname "$0")/../../app/checks.sh"
# Qt speaks AT-SPI when a screen reader has switched it on for the session;
# no screen reader runs here, so it is asked directly.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
start_program "$vorbel" ''
tree=$work/tree
# Running once its card is on screen; a second start then hands over and the
# running copy opens its panel.
for _ in $(seq 1 100); do xdotool search --onlyvisible --name "^沃贝倒计时$" >/dev/null && break; sleep 0.1; done
"$vorbel" >/dev/null 2>&1
for _ in $(seq 1 50); do xdotool search --onlyvisible --name "^沃贝$" >/dev/null && break; sleep 0.1; done
# The panel's controls reach the registry a moment after the window maps.
for _ in $(seq 1 50); do
  /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" vorbel >"$tree"
  grep -qxF 'push button|现在提醒|' "$tree" && break
  sleep 0.1
done
check "the program is on the AT-SPI bus" test -s "$tree"
while IFS= read -r want; do
  check "a screen reader finds \"$want\"" grep -qxF "$want" "$tree"
done <<'WANT'
slider|提醒间隔|45 分钟
slider|休息间隔|5 分钟
check box|提醒时显示悬浮窗|
push button|暂停提醒|
push button|现在提醒|
label|久坐中|45 分钟
WANT
[ "$failed" -eq 0 ] || cat "$tree"
kill "$program" && wait "$program" 2>/dev/null

# The statistics window as the tray starts it: a pipe on its input, whose
# end closes it.
history=$XDG_DATA_HOME/vorbel/history.sqlite
check "the run kept a history" test -s "$history"
failed_before=$failed
# With what the tray has to say about the file, as when it set one aside.
notice='久坐历史文件无法读取，已另存为 history.sqlite.unreadable-20261213-220000'
exec {window_input}> >("$vorbel" --statistics-window "$history" "$notice" >"$work/statistics.log" 2>&1)
window=$!
for _ in $(seq 1 50); do
  /usr/bin/python3 "$(dirname "$0")/atspi_tree.py" vorbel >"$tree"
  grep -qxF 'push button|清除历史…|' "$tree" && break
  sleep 0.1
done
while IFS= read -r want; do
  check "a screen reader finds \"$want\"" grep -qxF "$want" "$tree"
done <<'WANT'
frame|久坐统计|久坐统计
push button|前一天|
push button|后一天|
label|久坐次数 1 次|
push button|近 7 天|
push button|近 30 天|
push button|导出 CSV…|
push button|清除历史…|
WANT
check "the tray's notice is read" grep -qxF "label|$notice|" "$tree"
check "the day is read as its title" grep -qE '^heading\|今天 [0-9]+月[0-9]+日 星期.\|$' "$tree"
check "the day's line is read as its spans" grep -qE '^image\|全天时间线：久坐 [0-9:]+–[0-9:]+\|$' "$tree"
check "the hidden confirmation is not read" test "$(grep -c '清除全部久坐历史' "$tree")" -eq 0
[ "$failed" -eq "$failed_before" ] || cat "$tree"
exec {window_input}>&-
for _ in $(seq 1 50); do kill -0 "$window" 2>/dev/null || break; sleep 0.1; done
check "the window's process ends with its input" test ! -e "/proc/$window"
summary
