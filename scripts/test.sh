#!/usr/bin/env bash
# Builds the test build (build-test/) and runs every test: the C++ tests (CTest), the UI tests
# (Vitest) and the end-to-end tests (the real app under Xvfb), then the core tests under the
# sanitizers and each fuzz target briefly (build-asan/), under ThreadSanitizer (build-tsan/), and
# the start-up benchmark for one start against the test build. Installs whatever is missing first.
# Every test stage runs in a network namespace with only loopback (scripts/loopback-only.sh).
#
# The two sanitizer trees build in the background, one after the other, from the end of the test
# build on, at the lowest CPU priority: they take the processor time the tests in the foreground
# leave idle (the end-to-end tests mostly wait) and barely slow those down.
#
# Ends with a table of each stage's counts and time, then the total, "N passed, N failed", as the
# last line. Exits non-zero when anything failed.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-test"
logs="$build/test-logs"
source "$root/scripts/test-config.sh"

passed=0
failed=0
status=0
# One line per stage for the table at the end.
summary=()

# Adds a stage's counts to the totals and its line, with the stage's time in seconds, to the table;
# a stage that failed without any failed test (a build or a runner that crashed) still counts as
# one failure.
tally() {
  local stage=$1 stage_passed=$2 stage_failed=$3 exit_code=$4 seconds=$5
  if ((exit_code != 0 && stage_failed == 0)); then
    stage_failed=1
  fi
  if ((stage_failed != 0)); then
    status=1
  fi
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  printf 'test: %-9s %d passed, %d failed (%d s)\n' "$stage" "$stage_passed" "$stage_failed" "$seconds"
  summary+=("$(printf '%-12s %7d %7d %7d' "$stage" "$stage_passed" "$stage_failed" "$seconds")")
}

# A line of the table for a step that runs no tests: its time, and a note.
note_time() {
  local step=$1 seconds=$2 note=${3:-}
  summary+=("$(printf '%-12s %7s %7s %7d%s' "$step" - - "$seconds" "${note:+  $note}")")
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
# The UI and end-to-end runners use the Node.js that the set-up installed when the system's is
# too old, as the build does.
if [[ -x $root/build-tools/node/node_modules/.bin/node ]]; then
  export PATH="$root/build-tools/node/node_modules/.bin:$PATH"
fi

# The names of the failed tests in the stages' logs, a line each: CTest's closing list, the
# end-to-end runner's "not ok" lines and Vitest's failed cases. They come again at the end, where a
# reader of only the last lines of the output sees them.
failed_tests() {
  local log
  for log in "$logs"/*.log; do
    sed -E 's/\x1b\[[0-9;]*m//g' "$log" | sed -nE \
      -e '/^The following tests FAILED:/,/^$/s/^[[:space:]]+[0-9]+ - (.+)$/\1/p' \
      -e 's/^[[:space:]]*not ok [0-9]+ - (.+)$/\1/p' \
      -e 's/^ *(FAIL|×) +(.+)$/\2/p' |
      sed "s|^|$(basename "$log" .log): |"
  done | sort -u | head -n 40
}

mkdir -p "$logs"
summary_and_exit() {
  if ((failed != 0)); then
    failed_tests | sed 's/^/test: failed: /'
  fi
  echo "test: stage         passed  failed  time (s)"
  printf 'test: %s\n' "${summary[@]}"
  printf 'test: %-12s %7s %7s %7d  %s\n' all - - "$SECONDS" "start to end; background builds overlap"
  echo "$passed passed, $failed failed"
  exit "$status"
}

begun=$SECONDS
if ! cmake -G Ninja -S "$root" -B "$build" "${test_build_options[@]}" >"$logs/configure.log" 2>&1; then
  cat "$logs/configure.log" >&2
  tally configure 0 1 1 $((SECONDS - begun))
  summary_and_exit
fi
cmake --build "$build" -- -j"$(nproc)" 2>&1 | tee "$logs/build.log"
code=${PIPESTATUS[0]}
if ((code != 0)); then
  tally build 0 1 "$code" $((SECONDS - begun))
  summary_and_exit
fi
# The Debian package of this build, which an end-to-end test unpacks and starts.
rm -rf "$build/package"
if ! cpack --config "$build/CPackConfig.cmake" -B "$build/package" >"$logs/package.log" 2>&1; then
  cat "$logs/package.log" >&2
  tally package 0 1 1 $((SECONDS - begun))
  summary_and_exit
fi
echo "test: set up, built and packed in $((SECONDS - begun)) s"
note_time build $((SECONDS - begun)) "set-up, configure, build, package"

# Shell tests and the end-to-end tests start Qt WebEngine; as root it only runs without its sandbox.
if [[ $(id -u) == 0 ]]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi
export NO_COLOR=1 FORCE_COLOR=0

# Builds the sanitizer tree of `stage` (build-STAGE/, scripts/sanitizer-build.sh with the given
# flags) in the background, once the background build of the stage `after` (or nothing) ended; its
# process id is then in `background_build`. The build runs in a process group of its own, which
# the script ends when it stops early, and writes its exit code and time to STAGE-build.status.
start_background_build() {
  local stage=$1 after=$2
  shift 2
  rm -f "$logs/$stage-build.status"
  (
    while [[ -n $after && ! -s $logs/$after-build.status ]]; do
      sleep 1
    done
    started=$SECONDS
    setsid nice -n 19 bash "$root/scripts/sanitizer-build.sh" "$@" >"$logs/$stage-build.log" 2>&1 &
    echo $! >"$logs/$stage-build.pid"
    wait $!
    code=$?
    rm -f "$logs/$stage-build.pid"
    echo "$code $((SECONDS - started))" >"$logs/$stage-build.status"
  ) &
  background_build=$!
}

# Ends what still runs in the background when the script stops early: first the jobs not yet
# waited for, so that none starts its build, then the builds' process groups.
stop_background_builds() {
  local group
  kill $(jobs -p) 2>/dev/null
  for group in "$logs"/*-build.pid; do
    [[ -f $group ]] && kill -- -"$(cat "$group")" 2>/dev/null
  done
}
trap stop_background_builds EXIT
trap 'exit 130' INT TERM

# Waits for the background build of `stage` (process `job`) and notes its time and how long the
# foreground waited for it; true when it built. While the foreground waits, the build gets back the
# normal priority, so that other work on a busy machine does not starve it (only root may raise a
# priority; otherwise it finishes at the lowest).
await_background_build() {
  local stage=$1 job=$2 waited=$SECONDS code seconds group
  while kill -0 "$job" 2>/dev/null; do
    group=$(cat "$logs/$stage-build.pid" 2>/dev/null)
    if [[ -n $group ]] && renice -n 0 -g "$group" >/dev/null 2>&1; then
      break
    fi
    sleep 1
  done
  wait "$job"
  read -r code seconds <"$logs/$stage-build.status" || code=1 seconds=0
  note_time "$stage build" "$seconds" "in the background; waited for it $((SECONDS - waited)) s"
  if ((code != 0)); then
    tail -n 50 "$logs/$stage-build.log" >&2
    tally "$stage" 0 1 1 0
    return 1
  fi
}

# The sanitizer trees: build-asan/ (AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz
# targets), then build-tsan/ (ThreadSanitizer), both headless and built with clang.
start_background_build asan ""
asan_build=$background_build
start_background_build tsan asan --thread
tsan_build=$background_build

# Every test stage runs in a network of its own with only loopback: no test, and no daemon a test
# starts, can reach beyond the machine.
isolated="$root/scripts/loopback-only.sh"

# Runs the CTest tests of the build folder `dir`, each given `timeout` seconds, into the stage's log
# and tallies them.
ctest_stage() {
  local stage=$1 dir=$2 timeout=$3 begun=$SECONDS code total stage_failed
  (cd "$dir" && "$isolated" ctest --output-on-failure -j"$(nproc)" --timeout "$timeout") 2>&1 | readable_ctest |
    tee "$logs/$stage.log"
  code=${PIPESTATUS[0]}
  total=$(count "$logs/$stage.log" 'tests failed out of ([0-9]+)')
  stage_failed=$(count "$logs/$stage.log" ', ([0-9]+) tests failed out of')
  tally "$stage" $((total - stage_failed)) "$stage_failed" "$code" $((SECONDS - begun))
}

# Runs a test runner's `command` in the folder `dir` into the stage's log and tallies the passed
# and failed counts it prints, the first group of the extended regular expressions `passed_re`
# and `failed_re`.
runner_stage() {
  local stage=$1 dir=$2 passed_re=$3 failed_re=$4 begun=$SECONDS log="$logs/$1.log" code
  shift 4
  (cd "$dir" && "$isolated" "$@" </dev/null) 2>&1 | tee "$log"
  code=${PIPESTATUS[0]}
  tally "$stage" "$(count "$log" "$passed_re")" "$(count "$log" "$failed_re")" "$code" $((SECONDS - begun))
}

# A stage that is one check: it passes when `command` exits 0. The output goes to the stage's log,
# and its end to the terminal when the check fails.
check_stage() {
  local stage=$1 begun=$SECONDS
  shift
  if "$@" >"$logs/$stage.log" 2>&1; then
    tally "$stage" 1 0 0 $((SECONDS - begun))
  else
    tail -n 40 "$logs/$stage.log" >&2
    tally "$stage" 0 1 1 $((SECONDS - begun))
  fi
}

ctest_stage ctest "$build" 300

runner_stage ui "$root/ui" \
  '^ *Tests .*[ |]([0-9]+) passed' '^ *Tests .*[ |]([0-9]+) failed' npm test --silent

LUMAQUILL_BUILD_DIR="$build" runner_stage e2e "$root/tests/e2e" \
  '^[^ ]+ pass ([0-9]+)$' '^[^ ]+ fail ([0-9]+)$' npm test --silent

# The core tests again under AddressSanitizer and UndefinedBehaviorSanitizer. Any finding fails
# its test; tests/lsan.supp holds the leak suppressions, for uninstrumented libraries only.
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp print_suppressions=0"
if await_background_build asan "$asan_build"; then
  ctest_stage asan "$root/build-asan" 300

  # Each fuzz target for a few seconds from its committed seeds; a crash fails the target.
  begun=$SECONDS
  fuzz_passed=0
  fuzz_failed=0
  for seeds in "$root"/tests/fuzz/corpus/*/; do
    target=$(basename "$seeds")
    if "$isolated" bash "$root/scripts/fuzz.sh" "$target" 5 >"$logs/fuzz-$target.log" 2>&1; then
      fuzz_passed=$((fuzz_passed + 1))
      echo "fuzz: $target $(grep -E '^stat::number_of_executed_units' "$logs/fuzz-$target.log" | grep -oE '[0-9]+$') runs"
    else
      fuzz_failed=$((fuzz_failed + 1))
      tail -n 40 "$logs/fuzz-$target.log" >&2
    fi
  done
  tally fuzz "$fuzz_passed" "$fuzz_failed" 0 $((SECONDS - begun))
fi

# The core tests again under ThreadSanitizer: a data race or a lock-order inversion ends its test
# with a report. Suppressions are only for libraries built without ThreadSanitizer
# (tests/tsan.supp says which and why).
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan.supp"
if await_background_build tsan "$tsan_build"; then
  ctest_stage tsan "$root/build-tsan" 600
fi

# The start-up benchmark for one measured start of each kind and no extra starts, against the test
# build: it keeps working from a fresh clone. Its figures are not judged here.
LUMAQUILL_BUILD_DIR="$build" check_stage bench "$isolated" bash "$root/bench/startup/run.sh" 1 0

summary_and_exit
