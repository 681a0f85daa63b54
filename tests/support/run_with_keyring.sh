#!/bin/sh
# Runs a command on a private D-Bus session bus, by default with an unlocked gnome-keyring serving
# the Secret Service on it. With --without-keyring the bus has no Secret Service at all.
# The bus knows no activatable services, so nothing on it is started behind the test's back, and
# the per-user folders (keyring files included) live in a temporary folder removed afterwards.
set -eu

with_keyring=yes
if [ "${1:-}" = "--without-keyring" ]; then
  with_keyring=no
  shift
fi
if [ "$#" -eq 0 ]; then
  echo "usage: $0 [--without-keyring] command [args...]" >&2
  exit 2
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -m 700 "$scratch/config" "$scratch/data" "$scratch/run"

export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
# The child shell starts the keyring (when asked), waits until it owns its bus name, then becomes
# the command; the bus, and with it the keyring daemon, ends when the command does.
exec_on_bus='
if [ "$0" = yes ]; then
  printf keyring-test-password | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then echo "gnome-keyring did not come up on the bus" >&2; exit 1; fi
    sleep 0.1
  done
fi
exec "$@"'
# dbus-daemon started by root asks for more descriptors than the hard limit allows here and says so
# on every start; that line is dropped from stderr, everything else goes through as it is.
config="$(dirname "$0")/dbus/test-session-bus.conf"
status=$(mktemp)
exec 3>&1
{
  code=0
  dbus-run-session --config-file="$config" -- sh -c "$exec_on_bus" "$with_keyring" "$@" 2>&1 1>&3 3>&- || code=$?
  echo "$code" >"$status"
} | grep --line-buffered -v 'Failed to set fd limit' >&2 || true
code=$(cat "$status")
rm -f "$status"
exit "$code"
