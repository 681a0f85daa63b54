#!/usr/bin/env bash
# Builds LumaQuill (build/, release settings, the real account server) and runs it.
# Installs whatever is missing first. With no display it starts a virtual one (Xvfb) and says so;
# with no session bus it starts one, so the tray item and notifications have a bus to live on, and
# a notification server (notification-daemon) on it that draws the reminders on the display, with
# their buttons, as a desktop does. Without a runtime folder (XDG_RUNTIME_DIR) it makes a private
# one for the run. Arguments go to LumaQuill (--verbose, --background, --help).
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

# The helpers run in sessions of their own, so Ctrl+C reaches only LumaQuill, which quits cleanly
# while its display and bus are still there; they are ended after it.
helper_pids=()
private_runtime=
cleanup() {
  for pid in "${helper_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  if [[ -n $private_runtime ]]; then
    rm -rf "$private_runtime"
  fi
}
trap cleanup EXIT

# The first line that a helper just started writes to `file` (its display or bus address), given
# ten seconds; empty when it wrote none.
first_line_of() {
  local file=$1
  for _ in $(seq 100); do
    [[ -s $file ]] && break
    sleep 0.1
  done
  head -n1 "$file"
  rm -f "$file"
}

# Qt wants a runtime folder of the user's own (mode 0700) and complains on the terminal without
# one; LumaQuill's single-instance socket lives there too. A login session has one; a root shell
# on a fresh machine often does not, so the run gets a private one (mktemp makes it 0700).
handover_env=()
if [[ -z ${XDG_RUNTIME_DIR:-} ]]; then
  private_runtime=$(mktemp -d --tmpdir lumaquill-runtime.XXXXXX)
  export XDG_RUNTIME_DIR=$private_runtime
  handover_env+=("XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR")
fi

own_display_or_bus=0
if [[ -z ${DISPLAY:-} ]]; then
  own_display_or_bus=1
  display_file=$(mktemp)
  setsid Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$display_file" 2>/dev/null &
  helper_pids+=($!)
  display=$(first_line_of "$display_file")
  if [[ -z $display ]]; then
    echo "run: no display, and Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
  handover_env+=("DISPLAY=$DISPLAY")
  echo "run: no display found, so LumaQuill runs on a virtual one (Xvfb, DISPLAY=$DISPLAY, 1280x800)."
  echo "run: look at it with: DISPLAY=$DISPLAY import -window root shot.png"
fi

if [[ -z ${DBUS_SESSION_BUS_ADDRESS:-} ]]; then
  own_display_or_bus=1
  bus_file=$(mktemp)
  setsid dbus-daemon --session --nofork --print-address=1 >"$bus_file" 2>/dev/null &
  helper_pids+=($!)
  DBUS_SESSION_BUS_ADDRESS=$(first_line_of "$bus_file")
  if [[ -z $DBUS_SESSION_BUS_ADDRESS ]]; then
    echo "run: no session bus, and dbus-daemon did not start" >&2
    exit 1
  fi
  export DBUS_SESSION_BUS_ADDRESS
  # notification-daemon draws a reminder's buttons ("I knew it", "Show meaning"), as desktops do.
  setsid /usr/lib/notification-daemon/notification-daemon >/dev/null 2>&1 &
  helper_pids+=($!)
  for _ in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
      grep -q 'boolean true' && break
    sleep 0.1
  done
  echo "run: no session bus found, so LumaQuill runs on a private one, with notification-daemon showing its reminders on $DISPLAY."
fi
if ((${#handover_env[@]})); then
  echo "run: to hand it a word from another terminal: ${handover_env[*]} $build/src/lumaquill --add-word WORD"
fi

# On a display or bus of run.sh's own there is no tray host, so no tray menu to quit from.
if ((own_display_or_bus)); then
  echo "run: starting LumaQuill (press Ctrl+C here to quit)"
else
  echo "run: starting LumaQuill (quit from its tray menu, or press Ctrl+C here)"
fi
"$build/src/lumaquill" "$@"
