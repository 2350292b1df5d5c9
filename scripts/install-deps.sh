#!/usr/bin/env bash
# Installs what Fadenschachtel needs on Debian 12, only the packages that are missing, so a
# prepared machine starts at once.
#
#   install-deps.sh --run     building and running the program
#   install-deps.sh --build   the above, and the libraries the host test programs are built with
#   install-deps.sh [--test]  the above, and everything the tests need, with the pinned npm
#                             packages from package-lock.json (the default)
#   install-deps.sh --bench   the test set, and the benchmark tools
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:---test}
case $mode in
  --run | --build | --test | --bench) ;;
  *) echo "usage: $0 [--run | --build | --test | --bench]" >&2; exit 2 ;;
esac

packages=(
  # build
  cmake g++ pkg-config libboost-dev nlohmann-json3-dev libgtk-3-dev libwebkit2gtk-4.1-dev
  # bundling the page's application into app.js
  esbuild
  # run time of the window (WebKit aborts without the Mesa drivers; the page's icons are emoji)
  libgl1-mesa-dri fonts-noto-color-emoji
)
# host unit tests
if [[ $mode != --run ]]; then packages+=(libgtest-dev libgmock-dev); fi
if [[ $mode == --test || $mode == --bench ]]; then
  packages+=(
    # page and end-to-end tests: browser, QR rendering and decoding, fault injection, PDF pages
    # of the printed list
    chromium-headless-shell zbar-tools librsvg2-bin fiu-utils poppler-utils
    # the data file in a folder that a real sync tool shares between two devices
    syncthing
    # window tests: virtual display, session bus, an X11 probe, the WebKit driver
    xvfb xauth dbus dbus-x11 python3 python3-xlib webkit2gtk-driver
    # install test: desktop entry and AppStream validators, the .deb's library dependencies,
    # the package's lint and the manual page's rendering
    desktop-file-utils appstream dpkg-dev file lintian man-db
  )
  # Debian's own nodejs (18) runs the page tests; a newer node already on the machine is fine.
  command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi
if [[ $mode == --bench ]]; then packages+=(wrk nginx-light hyperfine jq); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing ${#missing[@]} Debian packages (with what they depend on, this can take several minutes): ${missing[*]}"
  sudo_cmd=(); [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  # -q keeps apt's one line per download and per unpacked package: progress without the bars.
  apt_opts=(-q -y --no-install-recommends)
  # A CI machine is thrown away after the run: dpkg may skip its fsync per unpacked file there.
  [[ ${CI:-} == true ]] && apt_opts+=(-o Dpkg::Options::=--force-unsafe-io)
  # The test command installs in two rounds (what the build needs, then the rest beside the
  # build): the second round takes the package lists the first one fetched.
  if [[ -z $(find /var/lib/apt/lists -maxdepth 1 -name '*_Packages*' -mmin -30 -print -quit 2>/dev/null) ]]; then
    "${sudo_cmd[@]}" apt-get -q update
  fi
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install "${apt_opts[@]}" "${missing[@]}"
fi

[[ $mode == --run || $mode == --build ]] && exit 0

# npm ci only when the lock file changed since the last install.
stamp=node_modules/.lock-stamp
if [[ ! -f $stamp ]] || ! cmp -s package-lock.json "$stamp"; then
  echo "Installing the npm packages from package-lock.json"
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi
