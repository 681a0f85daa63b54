#!/usr/bin/env bash
# Idle wake-ups of the running app's threads: starts the built app on a fresh data folder (so
# reminders are off) on a virtual display and a private session bus, lets start-up settle, then
# counts for each thread of the app's own process how often the kernel put it on a CPU again
# (voluntary plus involuntary context switches) over a measuring window. The web engine's helper
# processes are not counted: they are the engine's, not the app's.
#
# Usage: app_idle_wakeups.sh path/to/lumaquill [seconds=60] [settle_seconds=15]
set -euo pipefail

app=${1:?usage: app_idle_wakeups.sh path/to/lumaquill [seconds] [settle_seconds]}
seconds=${2:-60}
settle=${3:-15}

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n ${app_pid:-} ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
[[ $(id -u) == 0 ]] && export QTWEBENGINE_DISABLE_SANDBOX=1

dbus-run-session -- "$app" >"$work/app.log" 2>&1 &
runner_pid=$!
# The app is the child of dbus-run-session.
for _ in $(seq 100); do
  app_pid=$(pgrep -P "$runner_pid" -x "$(basename "$app")" || true)
  [[ -n $app_pid ]] && break
  sleep 0.1
done
[[ -n ${app_pid:-} ]] || { echo "app did not start" >&2; cat "$work/app.log" >&2; exit 1; }

sleep "$settle"

# One line per thread: tid, name, switches so far.
snapshot() {
  for task in /proc/"$app_pid"/task/*; do
    local switches
    switches=$(awk '/ctxt_switches:/ { sum += $2 } END { print sum }' "$task/status" 2>/dev/null) || continue
    printf '%s\t%s\t%s\n' "${task##*/}" "$(cat "$task/comm" 2>/dev/null)" "$switches"
  done | sort
}

snapshot >"$work/before"
sleep "$seconds"
snapshot >"$work/after"

echo "idle wake-ups of the app's threads over $seconds s, reminders off (pid $app_pid)"
join -t $'\t' "$work/before" "$work/after" |
  awk -F '\t' -v pid="$app_pid" '{
      name = ($1 == pid) ? $2 " (main thread)" : $2
      printf "  %-7s %-32s %6d\n", $1, name, $5 - $3
      total += $5 - $3
    } END { printf "  total: %d\n", total }'
