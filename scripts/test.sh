#!/usr/bin/env bash
# Builds everything and runs every test: host unit tests (ctest), page library tests,
# end-to-end tests against the real program in headless mode, the window smoke test under a
# virtual display, and the install and package test. Ends with one line over all steps:
# "N passed, M failed", naming the steps that failed.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the build needs first; the browsers, validators and npm packages are installed beside the
# build of the program.
bash scripts/install-deps.sh --build

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0 failed=0 skipped=0
failed_steps=()
failed_logs=()

# Names each failed test with the start of its error, so that the end of a long run says what broke.
failures() {
  local log
  for log in "${failed_logs[@]}"; do
    awk '/^ *not ok / { n = 14 } n > 0 { print; n-- }' "$log" | grep -v -E '^ *(duration_ms|type|failureType):' | head -n 120
  done
}

summary() {
  ((${#failed_logs[@]})) && { echo; echo "== Failed tests"; failures; }
  local line="$passed passed, $failed failed"
  ((skipped)) && line+=", $skipped skipped"
  if ((${#failed_steps[@]})); then
    local IFS=,
    line+="; failed steps: ${failed_steps[*]}"
  fi
  echo
  echo "== $line"
}

echo "Building the program; the packages the tests need are installed meanwhile"
bash scripts/install-deps.sh --test >"$logs/deps.log" 2>&1 &
deps_pid=$!
build_status=0
bash scripts/build.sh fadenschachtel || build_status=$?
deps_status=0
wait "$deps_pid" || deps_status=$?
cat "$logs/deps.log"
if ((build_status || deps_status)); then
  ((build_status)) && { failed=$((failed + 1)); failed_steps+=(" Build"); }
  ((deps_status)) && { failed=$((failed + 1)); failed_steps+=(" Installing the test packages"); }
  summary
  exit 1
fi

export NO_AT_BRIDGE=1

# Adds a step's counts from its log: ctest's "x% tests passed, F tests failed out of T" or the
# node test runner's "pass N" / "fail N" / "cancelled N" / "skipped N" summary (TAP or spec).
count() {
  local kind=$1 log=$2 p=0 f=0 s=0
  if [[ $kind == ctest ]]; then
    local line total
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
    if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
      f=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      s=$(grep -c '(Skipped)$' "$log" || true)
      p=$((total - f - s))
    fi
  else
    p=$(node_count pass "$log")
    f=$(($(node_count fail "$log") + $(node_count cancelled "$log")))
    s=$(($(node_count skipped "$log") + $(node_count todo "$log")))
  fi
  step_passed=$p step_failed=$f step_skipped=$s
}

node_count() {
  local n
  n=$(grep -E "^(#|ℹ) $1 [0-9]+$" "$2" | tail -n 1 | grep -oE '[0-9]+$' || true)
  echo "${n:-0}"
}

# tally NAME KIND LOG: adds a finished step's counts, from LOG and the "STATUS SECONDS" that
# run_kept left beside it, and names the step when it failed. A step that fails without a failed
# test (a crash, a missing program) counts as one failure.
tally() {
  local name=$1 kind=$2 log=$3 status took
  read -r status took <"$log.status" 2>/dev/null || status=1 took=0
  count "$kind" "$log"
  ((status != 0 && step_failed == 0)) && step_failed=1
  ((status == 0 && step_failed != 0)) && status=1
  passed=$((passed + step_passed)) failed=$((failed + step_failed)) skipped=$((skipped + step_skipped))
  echo "-- $name: $step_passed passed, $step_failed failed$( ((step_skipped)) && echo ", $step_skipped skipped") (${took} s)"
  ((status == 0)) || { failed_steps+=(" $name"); failed_logs+=("$log"); }
}

# The browser steps wait on the page more than they compute, so the steps without a browser run
# one after another beside them, their output kept and shown once the browser steps are done.
# `beside` names each such step as "NAME|KIND|LOG", `beside_cmds` the function that runs it.
run_beside() {
  local i name kind log
  for i in "${!beside[@]}"; do
    IFS='|' read -r name kind log <<<"${beside[$i]}"
    run_kept "${beside_cmds[$i]}" "$log"
  done
}

# run_kept COMMAND LOG [shown]: runs the command into LOG (with "shown", also onto the output as
# it comes) and leaves "STATUS SECONDS" in LOG.status.
run_kept() {
  local status=0 start=$SECONDS
  if [[ ${3-} == shown ]]; then
    "$1" 2>&1 | tee "$2" || status=$?
  else
    "$1" >"$2" 2>&1 || status=$?
  fi
  echo "$status $((SECONDS - start))" >"$2.status"
}

# show_kept NAME KIND LOG: the output of a step that ran beside, then its counts.
show_kept() {
  echo
  echo "== $1"
  cat "$3"
  tally "$@"
}

shopt -s nullglob globstar
web_tests=(tests/web/**/*.test.js tests/web/**/*.test.mjs)
e2e_tests=(tests/e2e/**/*.test.js tests/e2e/**/*.test.mjs)
gui_tests=(tests/gui/**/*.test.js tests/gui/**/*.test.mjs)
# The end-to-end files run three at a time, each to its end: the longest ones (a minute and more
# under load) start first, so that none of them starts last and runs on alone.
slow_first=(page-a11y page-english page-measures page-saving mannequin/webgl page-inch page-phone sync-syncthing)
ordered=()
for name in "${slow_first[@]}"; do
  for f in "${e2e_tests[@]}"; do [[ $f == tests/e2e/$name.test.mjs ]] && ordered+=("$f"); done
done
for f in "${e2e_tests[@]}"; do [[ " ${ordered[*]} " == *" $f "* ]] || ordered+=("$f"); done
e2e_tests=("${ordered[@]}")
install_tests=(tests/install/**/*.test.js tests/install/**/*.test.mjs)

# The host test programs are built here, beside the browser steps, which need only the program.
# Not niced: the end-to-end files, three at a time, are the step that best fills both cores alone,
# so they should be the last to end, not the one build or the one test program that runs alone.
host_unit() { bash scripts/build.sh && ctest --test-dir build --output-on-failure --no-tests=error; }
page_libraries() { ((${#web_tests[@]} == 0)) || node --test "${web_tests[@]}"; }
install_package() { ((${#install_tests[@]} == 0)) || node --test --test-concurrency=1 "${install_tests[@]}"; }
# The install test packs what the whole build made, so it comes after the host tests' build.
beside=("Host unit tests|ctest|$logs/beside-0.log" "Page libraries|node|$logs/beside-1.log" "Install and package|node|$logs/beside-2.log")
beside_cmds=(host_unit page_libraries install_package)
echo
echo "== Host unit tests, page libraries, install and package: beside the browser steps"
run_beside &
beside_pid=$!

# The window files wait on WebKit about half their time, so they run on a display of their own
# beside the end-to-end files from the start, and fill the time those leave.
e2e_files() { node tests/e2e/lib/browser.mjs node --test --test-concurrency=3 "${e2e_tests[@]}"; }
window_files() { xvfb-run -a dbus-run-session -- node --test --test-concurrency=1 "${gui_tests[@]}"; }
if ((${#gui_tests[@]})); then
  run_kept window_files "$logs/window.log" &
  window_pid=$!
fi
# One chromium for the whole step: the wrapper starts it and hands its address to every file.
if ((${#e2e_tests[@]})); then
  echo
  echo "== End-to-end"
  run_kept e2e_files "$logs/e2e.log" shown
  tally "End-to-end" node "$logs/e2e.log"
fi
if ((${#gui_tests[@]})); then
  wait "$window_pid" || true
  show_kept "Window (Xvfb)" node "$logs/window.log"
fi

wait "$beside_pid" || true
for entry in "${beside[@]}"; do
  IFS='|' read -r name kind log <<<"$entry"
  show_kept "$name" "$kind" "$log"
done

summary
((failed == 0))
