#!/usr/bin/env bash
# Builds LumaQuill and the engine's floor with release settings (build-bench/) and runs the
# start-up benchmark: bash bench/startup/run.sh [runs]
# LUMAQUILL_BUILD_DIR names a build that already holds both instead (the test build does), for a
# check that the benchmark runs rather than for its figures.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${LUMAQUILL_BUILD_DIR:-$root/build-bench}
bash "$root/scripts/install-deps.sh" --bench --test
if [[ -z ${LUMAQUILL_BUILD_DIR:-} ]]; then
  cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DLUMAQUILL_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$build" --target lumaquill lumaquill_web_view_floor -- -j"$(nproc)"
LUMAQUILL_BUILD_DIR="$build" node "$root/bench/startup/startup.mjs" "$@"
