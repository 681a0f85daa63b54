#!/bin/sh
# Runs a command in a network namespace of its own that has only loopback, so that nothing it
# starts can reach beyond the machine: the test stages run under it. Where a namespace cannot be
# made (not root, or namespaces switched off), says so and runs the command as it is.
set -eu
if [ "$#" -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi
if ! unshare --net true 2>/dev/null; then
  echo "loopback-only: cannot make a network namespace here; running with the machine's network" >&2
  exec "$@"
fi
exec unshare --net -- sh -eu -c 'ip link set lo up; exec "$@"' sh "$@"
