#!/usr/bin/env bash
# Memory of the real window: PSS of the program and its WebKit processes once the page has
# loaded (icons set at page ready), under a virtual display. Usage:
#   xvfb-run -a dbus-run-session -- bash bench/window_memory.sh [program]
set -euo pipefail
cd "$(dirname "$0")/.."
prog=${1:-build/fadenschachtel}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export NO_AT_BRIDGE=1 XDG_RUNTIME_DIR=$dir
"$prog" -data "$dir/f.json" >"$dir/log" 2>&1 &
pid=$!
probe() { /usr/bin/python3 tests/gui/lib/x11.py <<<"$1"; }
for _ in $(seq 1 300); do
  win=$(probe "windows Fadenschachtel")
  [[ -n $win && $(probe "icons $win") == *x* ]] && break
  sleep 0.2
done
sleep 3  # let the page settle after its first drawing
total=0
for p in $pid $(pgrep -P "$pid" || true); do
  kb=$(awk '/^Pss:/{print $2}' "/proc/$p/smaps_rollup")
  printf '%-8s %-28s %8s kB\n' "$p" "$(tr -d '\0' <"/proc/$p/comm")" "$kb"
  total=$((total + kb))
done
echo "PSS total: $((total / 1024)) MiB"
kill "$pid"
wait "$pid" 2>/dev/null || true
