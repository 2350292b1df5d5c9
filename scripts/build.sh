#!/usr/bin/env bash
# Configures and builds: with no arguments the program and the host test programs, otherwise
# the targets named (e.g. `build.sh fadenschachtel`).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
