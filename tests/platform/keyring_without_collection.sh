#!/usr/bin/env bash
# Runs the secret store's test beside a gnome-keyring that has no keyring to
# store into and no prompt to make one (a minimal desktop where nobody ever
# set one up): a private session bus, a fresh home, no display for the
# prompter. The token must then go to the private file, as with no Secret
# Service at all.
#   keyring_without_collection.sh /path/to/tst_secretstore
set -u
test_binary=$1
# Before the bus starts: the services it starts (the prompter) inherit it.
unset DISPLAY WAYLAND_DISPLAY
if [ -z "${VORBEL_KEYRING_INNER:-}" ]; then
  export VORBEL_KEYRING_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi
home=$(mktemp -d) || exit 1
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
gnome-keyring-daemon --foreground --components=secrets >/dev/null 2>&1 &
keyring=$!
trap 'kill "$keyring" 2>/dev/null; wait "$keyring" 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 1 50); do
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>/dev/null | grep -q true && break
  sleep 0.1
done
VORBEL_EXPECT_NO_KEYRING=1 "$test_binary"
