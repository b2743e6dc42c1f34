# Sourced by the shell tests of the real program: a named check that counts,
# the summary line that sets the exit status, and the steps several of them
# take (starting the program on settings of its own, finding its tray item,
# checking that it quits).
passed=0 failed=0
check() {  # check "what" command...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "PASS: $what"; else failed=$((failed + 1)); echo "FAIL: $what"; fi
}
summary() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# start_program VORBEL INI_TEXT: runs the program with a settings file of its
# own; sets $program, $work (its console output is $work/log) and a trap that
# removes both.
start_program() {
  XDG_CONFIG_HOME=$(mktemp -d) || exit 1
  export XDG_CONFIG_HOME
  work=$(mktemp -d) || exit 1
  mkdir -p "$XDG_CONFIG_HOME/vorbel"
  printf '%b' "$2" >"$XDG_CONFIG_HOME/vorbel/vorbel.ini"
  "$1" >"$work/log" 2>&1 &
  program=$!
  trap 'kill -9 $program 2>/dev/null; rm -rf "$XDG_CONFIG_HOME" "$work"' EXIT
}

# The first item registered with the StatusNotifierWatcher ("SERVICE/PATH"),
# waiting up to 5 s; nothing when there is none.
tray_item() {
  local item
  for _ in $(seq 1 50); do
    item=$(gdbus call --session --dest org.kde.StatusNotifierWatcher --object-path /StatusNotifierWatcher \
      --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierWatcher \
      RegisteredStatusNotifierItems 2>/dev/null | grep -o "':[0-9.]*/StatusNotifierItem'" | head -1 | tr -d "'")
    [ -n "$item" ] && { echo "$item"; return; }
    sleep 0.1
  done
}

# check_quits "WHAT": the program ends within 5 s with exit status 0.
check_quits() {
  for _ in $(seq 1 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program" 2>/dev/null; then
    check "$1" false
  else
    wait "$program"
    local status=$?
    check "$1 (exit status $status)" test "$status" -eq 0
  fi
}

# check_quit_from_exported_menu ITEM ("SERVICE/PATH" of tray_item): what a
# StatusNotifierItem host does when "退出" is clicked in the menu it built
# from the exported one (about to show, then a click), and the program quits.
check_quit_from_exported_menu() {
  local service=${1%%/*} path=/${1#*/} menu quit_id
  menu=$(gdbus call --session --dest "$service" --object-path "$path" \
    --method org.freedesktop.DBus.Properties.Get org.kde.StatusNotifierItem Menu | grep -o "'/[^']*'" | tr -d "'")
  gdbus call --session --dest "$service" --object-path "$menu" --method com.canonical.dbusmenu.AboutToShow 0 >/dev/null
  quit_id=$(gdbus call --session --dest "$service" --object-path "$menu" \
    --method com.canonical.dbusmenu.GetLayout -- 0 -1 '[]' | grep -oP "\(\K[0-9]+(?=, \{[^}]*'label': <'退出'>)")
  check "the exported menu has 退出 (id ${quit_id:-none})" test -n "$quit_id"
  gdbus call --session --dest "$service" --object-path "$menu" \
    --method com.canonical.dbusmenu.Event "${quit_id:-0}" clicked '<int32 0>' 0 >/dev/null
  check_quits "退出 in the menu quits the program"
}
