#!/bin/sh
# speak → first audio sample: the first speak of a run (which connects to the service) and the median
# over further speaks on that connection, against speech-dispatcher with espeak-ng playing
# into a null sink of the benchmark's own: once with a service that starts with the first speak
# (its own start-up included), once with a service that has been up for 3 s, as a desktop's is.
# Builds build-bench/ with release settings first.
#   bash bench/speech/run.sh [speaks]   # default 15
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench"
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DLUMAQUILL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" --target speech_bench >/dev/null
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
speaks=${1:-15}
for settle in 0 3; do
  sh "$root/tests/speech/with_speech_service.sh" "$build/bench/speech/speech_bench" "$speaks" "$settle"
done
