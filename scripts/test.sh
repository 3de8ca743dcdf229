#!/usr/bin/env bash
# Builds urbix and runs every test (installs what is missing first).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
scripts/build.sh
cd "${URBIX_BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)"
