#!/usr/bin/env bash
# Installs what building and testing need on Debian 12: packages via apt-get (only when one is
# missing, so a prepared machine starts at once) and the pinned npm packages from package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  cmake g++ pkg-config libboost-dev nlohmann-json3-dev libgtk-3-dev libwebkit2gtk-4.1-dev
  libgtest-dev libgmock-dev
  # run time of the window (WebKit aborts without the Mesa drivers)
  libgl1-mesa-dri
  # tests: browser, virtual display, session bus, QR decoding, fault injection
  chromium xvfb xauth dbus dbus-x11 zbar-tools librsvg2-bin fiu-utils
  # the window driven by WebKitWebDriver
  webkit2gtk-driver
  # window tests: an X11 probe that finds the window, reads its icons and sends it a close
  python3 python3-xlib
  # node for page tests when the machine lacks it
)
command -v node >/dev/null 2>&1 || packages+=(nodejs npm)
if [[ "${1:-}" == "--bench" ]]; then packages+=(wrk nginx-light hyperfine jq python3); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installiere Debian-Pakete: ${missing[*]}"
  sudo_cmd=(); [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.lock-stamp
if [[ ! -f $stamp ]] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
