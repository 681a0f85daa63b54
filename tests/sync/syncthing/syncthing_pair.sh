#!/bin/sh
# Two Syncthing daemons, "a" and "b", sharing one folder over loopback, for tests. Runs only in a
# network namespace that has loopback alone (tests/dictionary/private_network.sh gives one), so
# nothing either daemon tries can leave the machine.
#
#   syncthing_pair.sh DIR        sets both up under DIR (DIR/a, DIR/b; shared folders
#                                DIR/a/folder and DIR/b/folder), then runs them until it gets
#                                SIGTERM or SIGINT, which ends both. DIR/ready appears once each
#                                daemon's API answers; the daemons' output is in DIR/a.log and
#                                DIR/b.log.
set -eu
if [ "$#" -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dir=$1
here=$(cd "$(dirname "$0")" && pwd)

# /proc/net/dev lists this namespace's interfaces after two header lines.
if [ "$(tail -n +3 /proc/net/dev | wc -l)" -ne 1 ] || ! grep -q '^ *lo:' /proc/net/dev; then
  echo "syncthing_pair.sh: refusing to start outside a loopback-only network namespace" >&2
  exit 1
fi

export STNODEFAULTFOLDER=1 STNOUPGRADE=1
mkdir -p "$dir"
listen_a=${SYNCTHING_PORT_A:-22101}
listen_b=${SYNCTHING_PORT_B:-22102}
gui_a=${SYNCTHING_GUI_PORT_A:-8391}
gui_b=${SYNCTHING_GUI_PORT_B:-8392}

# Makes a daemon's keys and configuration; gives its device id (the first device it lists).
device_id() {
  syncthing generate --home="$1" --no-default-folder --skip-port-probing >/dev/null 2>&1
  sed -n 's/.*<device id="\([^"]*\)".*/\1/p' "$1/config.xml" | head -n 1
}
id_a=$(device_id "$dir/a")
id_b=$(device_id "$dir/b")
python3 "$here/configure_syncthing.py" "$dir/a" a "$listen_a" "$gui_a" "$dir/a/folder" "$id_b" "$listen_b"
python3 "$here/configure_syncthing.py" "$dir/b" b "$listen_b" "$gui_b" "$dir/b/folder" "$id_a" "$listen_a"

HOME="$dir/a" syncthing serve --home="$dir/a" --no-browser --no-restart --no-upgrade >"$dir/a.log" 2>&1 &
pid_a=$!
HOME="$dir/b" syncthing serve --home="$dir/b" --no-browser --no-restart --no-upgrade >"$dir/b.log" 2>&1 &
pid_b=$!
trap 'kill "$pid_a" "$pid_b" 2>/dev/null; wait; exit 0' TERM INT

api_key() {
  sed -n 's:.*<apikey>\(.*\)</apikey>.*:\1:p' "$1/config.xml"
}
answers() {
  curl -sf -o /dev/null -H "X-API-Key: $(api_key "$1")" "http://127.0.0.1:$2/rest/system/ping"
}
tries=0
until answers "$dir/a" "$gui_a" && answers "$dir/b" "$gui_b"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 600 ] || ! kill -0 "$pid_a" 2>/dev/null || ! kill -0 "$pid_b" 2>/dev/null; then
    echo "syncthing_pair.sh: the daemons did not start" >&2
    cat "$dir/a.log" "$dir/b.log" >&2
    kill "$pid_a" "$pid_b" 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
touch "$dir/ready"
wait
