#!/usr/bin/env bash
# Configures (once) and builds the sanitizer build, build-asan/: clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, the headless core with its tests and the libFuzzer targets.
#   bash scripts/sanitizer-build.sh [TARGET...]   (no target: everything)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-asan"
api_port=${LUMAQUILL_TEST_API_PORT:-47811}
website_port=${LUMAQUILL_TEST_WEBSITE_PORT:-47812}

if ! grep -qs '^LUMAQUILL_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -G Ninja -S "$root" -B "$build" \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DLUMAQUILL_BUILD_APP=OFF \
    -DLUMAQUILL_SANITIZE=ON \
    -DLUMAQUILL_FUZZ=ON \
    -DBUILD_TESTING=ON \
    -DLUMAQUILL_API_BASE_URL="http://127.0.0.1:$api_port/api/v1" \
    -DLUMAQUILL_WEBSITE_URL="http://127.0.0.1:$website_port" \
    -DLUMAQUILL_REMINDER_MINUTE_MS=1000 >/dev/null
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build" "${targets[@]}" -- -j"$(nproc)"
