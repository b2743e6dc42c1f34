#!/usr/bin/env bash
# The card when the program starts at the same moment as the window manager,
# as at login on a desktop without a tray: the window manager may take the
# request to map the card while it is still starting and drop it. The card
# must be on screen all the same. Five fresh X servers, each its own.
#   card_before_window_manager_test.sh /path/to/vorbel
set -u
vorbel=$1
. "$(dirname "$0")/checks.sh"
work=$(mktemp -d) || exit 1
pids=()
trap 'kill -9 "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

viewable() {
  local id
  for id in $(xdotool search --name "^沃贝倒计时" 2>/dev/null); do
    xwininfo -id "$id" 2>/dev/null | grep -q "IsViewable" && return 0
  done
  return 1
}

for trial in 1 2 3 4 5; do
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 3>"$work/display" >/dev/null 2>&1 &
  x=$!
  for _ in $(seq 1 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=:$(head -1 "$work/display")
  mkdir -p "$work/$trial/config/vorbel" "$work/$trial/run"
  chmod 700 "$work/$trial/run"
  printf '[General]\nloginAutostartOffered=true\n' >"$work/$trial/config/vorbel/vorbel.ini"
  XDG_CONFIG_HOME=$work/$trial/config XDG_RUNTIME_DIR=$work/$trial/run "$vorbel" >/dev/null 2>&1 &
  program=$!
  openbox >/dev/null 2>&1 &
  wm=$!
  pids=("$program" "$wm" "$x")
  for _ in $(seq 1 50); do viewable && break; sleep 0.1; done
  check "trial $trial: the card is on screen" viewable
  kill "$program" "$wm"
  wait "$program" "$wm" 2>/dev/null
  kill "$x"
  wait "$x" 2>/dev/null
done
summary
