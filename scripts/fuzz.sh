#!/usr/bin/env bash
# Runs one libFuzzer target of tests/fuzz for a number of seconds, from its committed seeds
# (tests/fuzz/corpus/TARGET) plus what earlier runs found (build-asan/fuzz/TARGET/corpus).
# An input that crashes is written to build-asan/fuzz/TARGET/ and the script exits non-zero;
# the last lines give the number of executions. Further arguments go to libFuzzer as they are.
#   bash scripts/fuzz.sh TARGET SECONDS [-runs=N ...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seeds="$root/tests/fuzz/corpus"

if (($# < 2)) || [[ ! -d $seeds/${1:-.}/ || ${1:-.} == . ]] || [[ ! $2 =~ ^[0-9]+$ ]]; then
  echo "usage: bash scripts/fuzz.sh TARGET SECONDS; targets: $(ls "$seeds" | tr '\n' ' ')" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2

if ! built=$(bash "$root/scripts/sanitizer-build.sh" "fuzz_$target" 2>&1); then
  echo "$built" >&2
  exit 1
fi
work="$root/build-asan/fuzz/$target"
mkdir -p "$work/corpus"
options=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$work/")
if [[ -f $root/tests/fuzz/$target.dict ]]; then
  options+=(-dict="$root/tests/fuzz/$target.dict")
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
exec "$root/build-asan/tests/fuzz/fuzz_$target" "${options[@]}" "$@" "$work/corpus" "$seeds/$target"
