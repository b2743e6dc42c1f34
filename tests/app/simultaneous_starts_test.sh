#!/usr/bin/env bash
# Several copies of the program started at the same moment, as a desktop's
# autostart and an impatient double click can: exactly one keeps running and
# counts down, every other one hands over and exits with status 0.
#   simultaneous_starts_test.sh /path/to/vorbel
set -u
vorbel=$1
. "$(dirname "$0")/checks.sh"

XDG_CONFIG_HOME=$(mktemp -d) || exit 1
XDG_RUNTIME_DIR=$(mktemp -d) || exit 1
logs=$(mktemp -d) || exit 1
export XDG_CONFIG_HOME XDG_RUNTIME_DIR
mkdir -p "$XDG_CONFIG_HOME/vorbel"
printf '[General]\nshowFloatingWindow=false\nloginAutostartOffered=true\n' >"$XDG_CONFIG_HOME/vorbel/vorbel.ini"
pids=()
trap 'kill -9 "${pids[@]}" 2>/dev/null; rm -rf "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$logs"' EXIT

for trial in 1 2 3; do
  pids=()
  for i in 1 2 3 4 5 6; do
    "$vorbel" >"$logs/$trial-$i" 2>&1 &
    pids+=($!)
  done
  # The later ones hand over within a few seconds; the first keeps running.
  running=() handed=0
  for _ in $(seq 1 100); do
    running=()
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && running+=("$pid"); done
    [ "${#running[@]}" -le 1 ] && break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do
    [ "${#running[@]}" -eq 1 ] && [ "$pid" = "${running[0]}" ] && continue
    wait "$pid" && handed=$((handed + 1))
  done
  check "trial $trial: one of six copies keeps running" test "${#running[@]}" -eq 1
  check "trial $trial: the other five exited with status 0 ($handed)" test "$handed" -eq 5
  check "trial $trial: they said they handed over" test "$(cat "$logs"/$trial-* | grep -c '已在运行')" -eq 5
  [ "${#running[@]}" -eq 1 ] || continue
  kill -TERM "${running[0]}"
  wait "${running[0]}"
  check "trial $trial: the one running quits with status 0" test $? -eq 0
done
summary
