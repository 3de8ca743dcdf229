#!/usr/bin/env bash
# Builds urbix and makes its Debian package, urbix_<version>_<arch>.deb, in the build folder.
# Install it with: sudo apt-get install ./build/urbix_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh package
scripts/build.sh
cd "${URBIX_BUILD_DIR:-build}"
cpack -G DEB
ls -l "$PWD"/urbix_*.deb
