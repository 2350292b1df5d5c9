#!/usr/bin/env bash
# Builds and starts Fadenschachtel, with its data in the user's data folder (not in build/,
# which a clean build deletes). Without a display it starts headless mode and says how to
# reach it. Arguments are passed on to the program (a later -data wins over the one given here).
#
#   run.sh --check   builds and starts headless, prints the launch address and where the data
#                    lives, then stops the program: a smoke check for a fresh machine
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [[ ${1:-} == --check ]]; then check=1; shift; fi

bash scripts/install-deps.sh --run
echo "Building build/fadenschachtel"
bash scripts/build.sh fadenschachtel

data_dir=${XDG_DATA_HOME:-$HOME/.local/share}/fadenschachtel
[[ -d $data_dir ]] || mkdir -p -m 0700 "$data_dir"
data=$data_dir/fadenschachtel.json
echo "Data file: $data"

if ((!check)) && [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec ./build/fadenschachtel -data "$data" "$@"
fi
savedir=$(xdg-user-dir DOCUMENTS 2>/dev/null || true)
[[ -n $savedir && $savedir != "$HOME" && -d $savedir ]] || savedir=$HOME/Documents
[[ -d $savedir ]] || savedir=$HOME
echo "No display found: Fadenschachtel starts without a window (headless)."
echo "Open the address on the first line below in a browser on this computer; Ctrl+C ends the program."
echo "\"Speichern unter\" (save as) writes to $savedir."
if ((!check)); then
  exec ./build/fadenschachtel -headless -data "$data" -savedir "$savedir" "$@"
fi

# --check: the launch address must come within 30 s; then end the program as SIGTERM does.
exec 3< <(exec ./build/fadenschachtel -headless -data "$data" -savedir "$savedir" "$@" 2>&1)
pid=$!
deadline=$((SECONDS + 30))
while IFS= read -r -t $((deadline > SECONDS ? deadline - SECONDS : 1)) line <&3; do
  echo "$line"
  if [[ $line == http://127.0.0.1:* ]]; then
    kill -TERM "$pid"
    echo "Check passed: the program started and printed its launch address."
    exit 0
  fi
done
kill -TERM "$pid" 2>/dev/null || true
echo "Check failed: no launch address within 30 s." >&2
exit 1
