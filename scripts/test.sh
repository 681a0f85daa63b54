#!/usr/bin/env bash
# Builds the test build (build-test/) and runs every test: the C++ tests (CTest), the UI tests
# (Vitest) and the end-to-end tests (the real app under Xvfb), then the core tests under the
# sanitizers and each fuzz target briefly (build-asan/), under ThreadSanitizer (build-tsan/), and the
# start-up benchmark for one start (build-bench/). Installs whatever is missing first.
# Exits non-zero when anything failed; the last line is the total, "N passed, N failed".
#
# The test build points the account server and the web site at loopback ports, where the
# end-to-end tests run a fake account server and watch what the URL opener is handed, and it
# shortens the reminder minute so a reminder arrives within seconds.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-test"
logs="$build/test-logs"

api_port=${LUMAQUILL_TEST_API_PORT:-47811}
website_port=${LUMAQUILL_TEST_WEBSITE_PORT:-47812}
reminder_minute_ms=1000

passed=0
failed=0
status=0

stage_started=$SECONDS

# Adds a stage's counts to the totals; a stage that failed without any failed test (a build or a
# runner that crashed) still counts as one failure.
tally() {
  local stage=$1 stage_passed=$2 stage_failed=$3 exit_code=$4
  if ((exit_code != 0 && stage_failed == 0)); then
    stage_failed=1
  fi
  if ((stage_failed != 0)); then
    status=1
  fi
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  printf 'test: %-9s %d passed, %d failed (%d s)\n' "$stage" "$stage_passed" "$stage_failed" $((SECONDS - stage_started))
  stage_started=$SECONDS
}

# The first number that the extended regular expression's first group captures in a log, or 0.
count() {
  local log=$1 pattern=$2
  sed -E 's/\x1b\[[0-9;]*m//g' "$log" | sed -nE "s/.*${pattern}.*/\\1/p" | tail -n1 | grep -E '^[0-9]+$' || echo 0
}

# CTest pads every test's name with dots to the longest name's width (some 300 characters here);
# one short run of dots keeps the lines readable.
readable_ctest() {
  sed -uE 's/ \.{3,}( +|\*)/ ...\1/'
}

bash "$root/scripts/install-deps.sh" --test || {
  echo "test: installing the dependencies failed" >&2
  echo "0 passed, 1 failed"
  exit 1
}

mkdir -p "$logs"
summary_and_exit() {
  echo "$passed passed, $failed failed"
  exit "$status"
}

if ! cmake -G Ninja -S "$root" -B "$build" \
  -DBUILD_TESTING=ON \
  -DLUMAQUILL_API_BASE_URL="http://127.0.0.1:$api_port/api/v1" \
  -DLUMAQUILL_WEBSITE_URL="http://127.0.0.1:$website_port" \
  -DLUMAQUILL_REMINDER_MINUTE_MS="$reminder_minute_ms" >"$logs/configure.log" 2>&1; then
  cat "$logs/configure.log" >&2
  tally configure 0 1 1
  summary_and_exit
fi
cmake --build "$build" -- -j"$(nproc)" 2>&1 | tee "$logs/build.log"
code=${PIPESTATUS[0]}
if ((code != 0)); then
  tally build 0 1 "$code"
  summary_and_exit
fi
# The Debian package of this build, which an end-to-end test unpacks and starts.
rm -rf "$build/package"
if ! cpack --config "$build/CPackConfig.cmake" -B "$build/package" >"$logs/package.log" 2>&1; then
  cat "$logs/package.log" >&2
  tally package 0 1 1
  summary_and_exit
fi
echo "test: set up, built and packed in $((SECONDS - stage_started)) s"
stage_started=$SECONDS

# Shell tests and the end-to-end tests start Qt WebEngine; as root it only runs without its sandbox.
if [[ $(id -u) == 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export NO_COLOR=1 FORCE_COLOR=0

# Runs the CTest tests of the build folder `dir`, each given `timeout` seconds, into the stage's log
# and tallies them.
ctest_stage() {
  local stage=$1 dir=$2 timeout=$3 code total stage_failed
  (cd "$dir" && ctest --output-on-failure -j"$(nproc)" --timeout "$timeout") 2>&1 | readable_ctest |
    tee "$logs/$stage.log"
  code=${PIPESTATUS[0]}
  total=$(count "$logs/$stage.log" 'tests failed out of ([0-9]+)')
  stage_failed=$(count "$logs/$stage.log" ', ([0-9]+) tests failed out of')
  tally "$stage" $((total - stage_failed)) "$stage_failed" "$code"
}

# A sanitizer stage: its clang build (build-STAGE/, scripts/sanitizer-build.sh with the given
# flags), then the core tests in it; a failed build counts as one failure.
sanitizer_stage() {
  local stage=$1 timeout=$2
  shift 2
  if bash "$root/scripts/sanitizer-build.sh" "$@" >"$logs/$stage-build.log" 2>&1; then
    ctest_stage "$stage" "$root/build-$stage" "$timeout"
  else
    tail -n 50 "$logs/$stage-build.log" >&2
    tally "$stage" 0 1 1
  fi
}

ctest_stage ctest "$build" 300

(cd "$root/ui" && npm test --silent </dev/null) 2>&1 | tee "$logs/ui.log"
code=${PIPESTATUS[0]}
tally ui "$(count "$logs/ui.log" '^ *Tests .*[ |]([0-9]+) passed')" \
  "$(count "$logs/ui.log" '^ *Tests .*[ |]([0-9]+) failed')" "$code"

(cd "$root/tests/e2e" && LUMAQUILL_BUILD_DIR="$build" npm test --silent </dev/null) 2>&1 | tee "$logs/e2e.log"
code=${PIPESTATUS[0]}
tally e2e "$(count "$logs/e2e.log" '^[^ ]+ pass ([0-9]+)$')" \
  "$(count "$logs/e2e.log" '^[^ ]+ fail ([0-9]+)$')" "$code"

# The core tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in their own clang
# build (build-asan/, headless), which also holds the fuzz targets. Any finding fails its test.
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
sanitizer_stage asan 300

# The core tests again under ThreadSanitizer, in a clang build of their own (build-tsan/, headless):
# a data race or a lock-order inversion ends its test with a report. Suppressions are only for
# libraries built without ThreadSanitizer (tests/tsan.supp says which and why).
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp"
sanitizer_stage tsan 600 --thread

# Each fuzz target for a few seconds from its committed seeds; a crash fails the target.
fuzz_passed=0
fuzz_failed=0
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  if bash "$root/scripts/fuzz.sh" "$target" 5 >"$logs/fuzz-$target.log" 2>&1; then
    fuzz_passed=$((fuzz_passed + 1))
    echo "fuzz: $target $(grep -E '^stat::number_of_executed_units' "$logs/fuzz-$target.log" | grep -oE '[0-9]+$') runs"
  else
    fuzz_failed=$((fuzz_failed + 1))
    tail -n 40 "$logs/fuzz-$target.log" >&2
  fi
done
tally fuzz "$fuzz_passed" "$fuzz_failed" 0

# The start-up benchmark, exactly as its header runs it, for one measured start of each kind and
# no extra starts: it keeps working from a fresh clone. Its figures are not judged here.
if bash "$root/bench/startup/run.sh" 1 0 >"$logs/bench-startup.log" 2>&1; then
  tally bench 1 0 0
else
  tail -n 40 "$logs/bench-startup.log" >&2
  tally bench 0 1 1
fi

summary_and_exit
