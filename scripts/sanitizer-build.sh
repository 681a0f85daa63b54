#!/usr/bin/env bash
# Configures (once) and builds a sanitizer build of the headless core with its tests, with clang:
#   bash scripts/sanitizer-build.sh [TARGET...]            build-asan/: AddressSanitizer and
#                                                          UndefinedBehaviorSanitizer, and the
#                                                          libFuzzer targets
#   bash scripts/sanitizer-build.sh --thread [TARGET...]   build-tsan/: ThreadSanitizer
# No target: everything.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/test-config.sh"

if [[ ${1:-} == --thread ]]; then
  shift
  build="$root/build-tsan"
  marker='^LUMAQUILL_SANITIZE_THREAD:BOOL=ON'
  flavour=(-DLUMAQUILL_SANITIZE_THREAD=ON)
else
  build="$root/build-asan"
  marker='^LUMAQUILL_FUZZ:BOOL=ON'
  flavour=(-DLUMAQUILL_SANITIZE=ON -DLUMAQUILL_FUZZ=ON)
fi

# Unoptimised: the sanitizers' instrumentation makes an optimised compile twice as slow, and the
# trees only run tests. Assertions stay on.
if ! grep -qs "$marker" "$build/CMakeCache.txt" || ! grep -qs '^CMAKE_BUILD_TYPE:STRING=Debug$' "$build/CMakeCache.txt"; then
  cmake -G Ninja -S "$root" -B "$build" \
    -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug \
    -DLUMAQUILL_BUILD_APP=OFF \
    "${flavour[@]}" \
    "${test_build_options[@]}" >/dev/null
fi
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake --build "$build" "${targets[@]}" -- -j"$(nproc)"
