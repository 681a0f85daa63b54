#!/usr/bin/env bash
# Builds LumaQuill (build/, release settings, the real account server) and runs it.
# Installs whatever is missing first. With no display it starts a virtual one (Xvfb) and says so;
# with no session bus it starts one, so the tray item and notifications have a bus to live on.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

bash "$root/scripts/install-deps.sh"

cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target lumaquill -- -j"$(nproc)"

# Qt WebEngine's sandbox refuses to run as root; this is Qt's own switch, not the app's.
if [[ $(id -u) == 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

if [[ -z ${DISPLAY:-} ]]; then
  display_file=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$display_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $display_file ]] && break
    sleep 0.1
  done
  display=$(head -n1 "$display_file")
  rm -f "$display_file"
  if [[ -z $display ]]; then
    echo "run: no display, and Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
  echo "run: no display found, so LumaQuill runs on a virtual one (Xvfb, DISPLAY=$DISPLAY, 1280x800)."
  echo "run: look at it with: DISPLAY=$DISPLAY import -window root shot.png"
fi

app=("$build/src/lumaquill")
if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
  echo "run: no session bus found, so LumaQuill runs on a private one (dbus-run-session)."
  app=(dbus-run-session -- "${app[@]}")
fi

echo "run: starting LumaQuill (quit from its tray menu, or press Ctrl+C here)"
"${app[@]}"
