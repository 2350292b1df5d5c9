#!/usr/bin/env bash
# Builds everything and runs every test: host unit tests (ctest), page library tests,
# end-to-end tests against the real program in headless mode, and the window smoke test
# under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh

export NO_AT_BRIDGE=1
status=0
step() { echo; echo "== $1"; shift; "$@" || { echo "FEHLGESCHLAGEN: $*"; status=1; }; }

step "Host-Tests" ctest --test-dir build --output-on-failure
shopt -s nullglob globstar
web_tests=(tests/web/**/*.test.js tests/web/**/*.test.mjs)
e2e_tests=(tests/e2e/**/*.test.js tests/e2e/**/*.test.mjs)
gui_tests=(tests/gui/**/*.test.js tests/gui/**/*.test.mjs)
((${#web_tests[@]})) && step "Seiten-Bibliotheken" node --test "${web_tests[@]}"
((${#e2e_tests[@]})) && step "Ende-zu-Ende" node --test --test-concurrency=2 "${e2e_tests[@]}"
((${#gui_tests[@]})) && step "Fenster (Xvfb)" xvfb-run -a dbus-run-session -- node --test --test-concurrency=1 "${gui_tests[@]}"
exit $status
