#!/usr/bin/env bash
# The program on a desktop without a notification server (run inside
# scripts/with-desktop --no-notifications), at ten times speed with one-minute
# phases: three reminders in a row leave one alert (beside the popup), and
# while it is up a right click on the tray icon opens the menu, whose "退出"
# ends the program within 3.5 s.
#   no_notifications_test.sh /path/to/vorbel
set -u
vorbel=$1
. "$(dirname "$0")/checks.sh"

XDG_CONFIG_HOME=$(mktemp -d) || exit 1

export XDG_CONFIG_HOME
mkdir -p "$XDG_CONFIG_HOME/vorbel"
# Nobody touches this desktop: time away is not a break here.
printf '[General]\nreminderInterval=1\nrestIntervalMinutes=1\nshowFloatingWindow=false\ncountAwayAsBreak=false\n' \
  >"$XDG_CONFIG_HOME/vorbel/vorbel.ini"
log=$(mktemp)
LD_PRELOAD=$("$(dirname "$0")/../../scripts/faketime-library") FAKETIME="+0 x10" "$vorbel" >"$log" 2>&1 &
program=$!
trap 'kill -9 $program 2>/dev/null; rm -rf "$XDG_CONFIG_HOME" "$log"' EXIT

# Work 1 min, rest 1 min, ...: the third reminder comes after five program
# minutes, 30 s here.
fallbacks() { grep -c '通知权限未授予' "$log"; }
for _ in $(seq 1 120); do
  [ "$(fallbacks)" -ge 3 ] && break
  sleep 0.5
done
check "three reminders went to the alert" test "$(fallbacks)" -ge 3
# The popup and the alert are both titled 沃贝; stacked alerts would make more.
shown() { xdotool search --onlyvisible --name "^沃贝$" 2>/dev/null | wc -l; }
for _ in $(seq 1 50); do [ "$(shown)" -ge 2 ] && break; sleep 0.1; done
windows=$(shown)
check "one alert and the popup, not one alert per reminder ($windows windows)" test "$windows" -eq 2

width=$(xdotool getdisplaygeometry | awk '{print $1}')
mine() { xdotool search --onlyvisible --pid "$program" 2>/dev/null | wc -l; }
before=$(mine)
xdotool mousemove $((width - 16)) 16 click 3
for _ in $(seq 1 50); do [ "$(mine)" -gt "$before" ] && break; sleep 0.1; done
start=$(date +%s%N)
xdotool key Up Return
for _ in $(seq 1 70); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
check "退出 from the tray menu over the alert ends it (${elapsed} ms)" bash -c "! kill -0 $program 2>/dev/null"
check "within 3.5 s" test "$elapsed" -le 3500
wait "$program"; status=$?
check "with status 0" test "$status" -eq 0

summary
