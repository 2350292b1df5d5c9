#!/usr/bin/env bash
# Builds and starts Fadenschachtel. Without a display it starts headless mode and says how to reach it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec ./build/fadenschachtel "$@"
fi
savedir=$HOME/Documents
[[ -d $savedir ]] || savedir=$HOME
echo "Kein Bildschirm gefunden: Fadenschachtel startet ohne Fenster (headless)."
echo "Die erste Zeile unten ist die Adresse, die im Browser dieses Rechners die Oberfläche öffnet; beenden mit Strg+C."
echo "\"Speichern unter\" schreibt nach $savedir."
exec ./build/fadenschachtel -headless -savedir "$savedir" "$@"
