#!/bin/sh
# Runs a command in a network namespace of its own, which has only loopback and where
# 203.0.113.0/24 (TEST-NET-3) is routed into loopback, where nothing answers for it: a black
# hole, and nothing can leave the machine. A mount namespace gives it the /etc/hosts and
# /etc/resolv.conf of private_network/, whose name server is in that black hole, and a UTS
# namespace a host name that hosts file knows (dictd looks its own name up for each client).
# Where namespaces cannot be made (not root), the command runs as it is; the tests that need
# the private network see its hosts file missing and skip.
set -eu
if [ "$#" -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi

files=$(cd "$(dirname "$0")/private_network" && pwd)
if ! unshare --net --mount --uts true 2>/dev/null; then
  exec "$@"
fi
exec unshare --net --mount --uts -- sh -eu -c '
  hostname lumaquill-test
  ip link set lo up
  ip route add 203.0.113.0/24 dev lo
  mount --bind "$0/hosts" /etc/hosts
  mount --bind "$0/resolv.conf" /etc/resolv.conf
  exec "$@"' "$files" "$@"
