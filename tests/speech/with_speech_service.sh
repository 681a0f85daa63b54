#!/bin/sh
# Runs a command beside a speech service of its own: a PulseAudio server whose only output is a
# null sink (lq_sink, 22050 Hz mono, its monitor recordable with parec) and a speech-dispatcher
# with espeak-ng that plays there, both only on unix sockets in a private folder, which also
# holds HOME and the runtime and config folders. The command finds them through PULSE_SERVER and
# SPEECHD_ADDRESS; LUMAQUILL_TEST_SINK names the sink. Listing the tests needs no service.
set -eu
if [ "$#" -eq 0 ]; then
  echo "usage: $0 command [args...]" >&2
  exit 2
fi
case "$*" in *--gtest_list_tests*) exec "$@" ;; esac

for program in pulseaudio pactl speech-dispatcher; do
  if ! command -v "$program" >/dev/null 2>&1; then
    echo "$0: $program is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/lumaquill-speech.XXXXXX")
chmod 700 "$dir"
mkdir "$dir/home" "$dir/config" "$dir/logs"
export HOME="$dir/home" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config"
export PULSE_SERVER="unix:$dir/pulse.sock" SPEECHD_ADDRESS="unix_socket:$dir/speechd.sock"
export LUMAQUILL_TEST_SINK=lq_sink

pulse_pid=
speechd_pid=
# A test may have stopped the service itself (to restart it): a kill that finds nothing is fine.
finish() {
  [ -z "$speechd_pid" ] || kill "$speechd_pid" 2>/dev/null || true
  [ -z "$pulse_pid" ] || kill "$pulse_pid" 2>/dev/null || true
  wait 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT

# wait_for NAME LOG COMMAND...: until COMMAND succeeds, at most 10 s; else shows LOG and fails.
wait_for() {
  name=$1 log=$2
  shift 2
  tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
      echo "$0: $name did not start:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.1
  done
}
trap 'exit 1' INT TERM

pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --realtime=no \
  --high-priority=no --log-target=file:"$dir/logs/pulse.log" \
  --load="module-native-protocol-unix socket=$dir/pulse.sock auth-anonymous=1" \
  --load="module-null-sink sink_name=lq_sink format=s16le rate=22050 channels=1" &
pulse_pid=$!
wait_for "PulseAudio" "$dir/logs/pulse.log" pactl info

# -t 0: no idle timeout; the service lives as long as the command.
speech-dispatcher -s -t 0 -c unix_socket -S "$dir/speechd.sock" -L "$dir/logs" \
  -P "$dir/speechd.pid" >"$dir/logs/speechd.out" 2>&1 &
speechd_pid=$!
wait_for "speech-dispatcher" "$dir/logs/speechd.out" test -S "$dir/speechd.sock"

"$@"
