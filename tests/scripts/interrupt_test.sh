#!/usr/bin/env bash
# Ctrl+C at the terminal running a private desktop: the program quits in its
# orderly way while its desktop is still there, the desktop goes after it, and
# nothing started for it is left running.
#   interrupt_test.sh /path/to/with-desktop /path/to/vorbel
set -u
with_desktop=$1 vorbel=$2
. "$(dirname "$0")/../app/checks.sh"
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config/vorbel"
printf '[General]\nloginAutostartOffered=true\n' >"$work/config/vorbel/vorbel.ini"

# A job of an interactive shell: its own process group with SIGINT at its
# default. The terminal's Ctrl+C goes to that whole group.
XDG_CONFIG_HOME=$work/config python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.setpgid(0, 0)
os.execvp(sys.argv[1], sys.argv[1:])' "$with_desktop" -- bash -c '
  work=$1
  ps -o sid= $$ | tr -d " " >"$work/session"
  "$2" 2>"$work/stderr" &
  program=$!
  trap "kill -TERM $program" TERM
  for _ in $(seq 1 100); do
    xdotool search --name "^沃贝倒计时" >/dev/null 2>&1 && { echo ready >"$work/ready"; break; }
    sleep 0.1
  done
  while :; do
    wait "$program"; status=$?
    kill -0 "$program" 2>/dev/null || break
  done
  echo "$status" >"$work/status"
  xdpyinfo >/dev/null 2>&1 && echo yes >"$work/display_after"
  exit "$status"' desktop-command "$work" "$vorbel" &
job=$!
for _ in $(seq 1 200); do [ -e "$work/ready" ] && break; sleep 0.1; done
check "the program's card came up" test -e "$work/ready"
kill -INT -- "-$job"
wait "$job"
check "the whole job reports the interrupt" test "$?" = 130
check "the program quit normally" test "$(cat "$work/status" 2>/dev/null)" = 0
check "the display was still there when the program had quit" test -e "$work/display_after"
check "the program saw no broken display connection" \
  bash -c "! grep -q 'X11 connection broke' '$work/stderr'"
session=$(cat "$work/session" 2>/dev/null)
left=""
for _ in $(seq 1 30); do
  left=$(pgrep -s "$session" 2>/dev/null | tr '\n' ' ')
  [ -z "$left" ] && break
  sleep 0.1
done
check "nothing of the desktop is left running" test -z "$left"
summary
