#!/bin/sh
# Two Syncthing daemons set up by syncthing_pair.sh copy a new file from each one's folder to
# the other's. Runs inside tests/dictionary/private_network.sh; skips (exit 77) where that could
# not give a private network or Syncthing is missing.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v syncthing >/dev/null || [ "$(tail -n +3 /proc/net/dev | wc -l)" -ne 1 ]; then
  echo "skipped: needs syncthing and a loopback-only network namespace (run as root)"
  exit 77
fi
dir=$(mktemp -d)
sh "$here/syncthing_pair.sh" "$dir" &
pair=$!
trap 'kill "$pair" 2>/dev/null; wait "$pair" 2>/dev/null; rm -rf "$dir"' EXIT

# Waits up to a minute for a file with the given text.
wait_for() {
  tries=0
  until [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
      echo "FAILED: $1 never arrived" >&2
      tail -n 30 "$dir/a.log" "$dir/b.log" >&2
      exit 1
    fi
    sleep 0.1
  done
}

wait_for "$dir/ready" ""
mkdir -p "$dir/a/folder/LumaQuill/devices/a"
echo "from a" >"$dir/a/folder/LumaQuill/devices/a/00000001.lqc"
wait_for "$dir/b/folder/LumaQuill/devices/a/00000001.lqc" "from a"
echo "from b" >"$dir/b/folder/from-b.txt"
wait_for "$dir/a/folder/from-b.txt" "from b"

# Discovery, relays, NAT traversal and STUN are off: no UDP socket, and listening only on loopback.
if [ -n "$(ss -H -uan)" ] || ss -H -tln | awk '{print $4}' | grep -v '^127\.0\.0\.1:'; then
  echo "FAILED: Syncthing opened sockets beyond its loopback listeners:" >&2
  ss -tuanp >&2
  exit 1
fi
echo "passed: a file written on either side arrived on the other; only loopback was used"
