#!/usr/bin/env bash
# Configures and builds urbix into build/ (or $URBIX_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${URBIX_BUILD_DIR:-build}
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$dir" -j "$(nproc)"
