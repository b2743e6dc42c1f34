# Sourced by the tests that run in scripts/with-desktop --gnome: what GNOME
# Shell itself says of the desktop, and input made through its own seat.
gnome_shell_call=$(dirname "${BASH_SOURCE[0]}")/../../scripts/gnome-shell-call

shell_eval() { "$gnome_shell_call" eval "$1"; }
shell_screenshot() { "$gnome_shell_call" screenshot "$1"; }

# The windows Mutter manages for process $1, one a line:
# "title|x11 or wayland|above|on every workspace|x y width height".
shell_windows() {
  shell_eval "global.get_window_actors().map(a => a.meta_window).filter(w => w.get_pid() == $1)
    .map(w => { const r = w.get_frame_rect();
      return [w.get_title(), w.get_client_type() == imports.gi.Meta.WindowClientType.WAYLAND ? 'wayland' : 'x11',
              w.is_above(), w.is_on_all_workspaces(), [r.x, r.y, r.width, r.height].join(' ')].join('|'); })
    .join(String.fromCharCode(10))" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin))'
}

# The shell's virtual pointer (a device on its own seat, as a real mouse is):
# `shell_pointer move X Y`, `shell_pointer press|release BUTTON`. Each
# event in a call of its own, so the shell handles it before the next.
shell_pointer() {
  local event
  case "$1" in
    move) event="p.notify_absolute_motion(t, $2, $3)" ;;
    press) event="p.notify_button(t, $2, imports.gi.Clutter.ButtonState.PRESSED)" ;;
    release) event="p.notify_button(t, $2, imports.gi.Clutter.ButtonState.RELEASED)" ;;
  esac
  shell_eval "const Clutter = imports.gi.Clutter;
    if (!global._vorbelPointer) global._vorbelPointer = Clutter.get_default_backend().get_default_seat()
      .create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);
    const p = global._vorbelPointer, t = imports.gi.GLib.get_monotonic_time(); $event; true" >/dev/null
  sleep 0.1
}

# A click of button $3 (1 left, 3 right; 1 if not given) at $1,$2.
shell_click() {
  shell_pointer move "$1" "$2"
  shell_pointer press "${3:-1}"
  shell_pointer release "${3:-1}"
}

# A press at $1,$2, a move to $3,$4 in steps, and a release: a drag.
shell_drag() {
  local step
  shell_pointer move "$1" "$2"
  shell_pointer press 1
  for step in 1 2 3 4 5; do
    shell_pointer move $(($1 + ($3 - $1) * step / 5)) $(($2 + ($4 - $2) * step / 5))
  done
  shell_pointer release 1
}

# Key presses through the shell's virtual keyboard: `shell_keys Control_L+v
# Return` presses the keys joined by + together, each group in turn.
shell_keys() {
  local group
  for group in "$@"; do
    shell_eval "const Clutter = imports.gi.Clutter;
      if (!global._vorbelKeyboard) global._vorbelKeyboard = Clutter.get_default_backend().get_default_seat()
        .create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
      const k = global._vorbelKeyboard, keys = '$group'.split('+').map(n => Clutter['KEY_' + n]);
      let t = imports.gi.GLib.get_monotonic_time();
      keys.forEach(key => k.notify_keyval(t++, key, Clutter.KeyState.PRESSED));
      keys.reverse().forEach(key => k.notify_keyval(t++, key, Clutter.KeyState.RELEASED)); true" >/dev/null
    sleep 0.15
  done
}

# The program's item in the top bar (the AppIndicator extension's button):
# "x y width height" on screen, nothing when it is not shown.
shell_tray_icon() {
  shell_eval "const k = Object.keys(Main.panel.statusArea).find(k => k.startsWith('appindicator-'));
    const a = k && Main.panel.statusArea[k];
    (a && a.visible && a.mapped) ? [...a.get_transformed_position(), ...a.get_transformed_size()].map(Math.round).join(' ') : ''" |
    tr -d '"'
}

# The notifications GNOME Shell holds, one a line: "title|body".
shell_notifications() {
  shell_eval "Main.messageTray.getSources().flatMap(s => s.notifications)
    .map(n => n.title + '|' + n.bannerBodyText).join(String.fromCharCode(10))" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin))'
}

# check_card_drags WHAT: the card of $program, dragged by its body 300 px
# right and 200 down through the shell's pointer, moves with it. Sets
# $card_rect to where it ended: "x y width height".
check_card_drags() {
  local rect moved x y w h mx my
  # Mutter lists a new window before it has placed and sized it.
  for _ in $(seq 1 50); do
    IFS='|' read -r _ _ _ _ rect <<<"$(shell_windows "$program" | grep '^沃贝倒计时')"
    read -r x y w h <<<"$rect"
    [ "${w:-0}" -gt 0 ] && break
    sleep 0.1
  done
  # Mutter may list it before the client takes input (a native Wayland
  # card once did not move): a drag that moved nothing is tried once more.
  for _ in 1 2; do
    shell_drag $((x + w / 2)) $((y + h / 2)) $((x + w / 2 + 300)) $((y + h / 2 + 200))
    for _ in $(seq 1 20); do
      IFS='|' read -r _ _ _ _ moved <<<"$(shell_windows "$program" | grep '^沃贝倒计时')"
      [ "$moved" != "$rect" ] && break
      sleep 0.1
    done
    [ "$moved" != "$rect" ] && break
  done
  read -r mx my _ _ <<<"$moved"
  check "$1 ($rect -> $moved)" test $((mx - x)) -ge 250 -a $((my - y)) -ge 150
  card_rect=$moved
}
