#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing urbix need, when they are missing.
# Usage: scripts/deps.sh build|run|test|package|cups|cups-pdf
# (cups and cups-pdf: the print server and its PDF queue for the printer tier; the PDF driver sets
# up its queue only while the server runs, so it comes second, once the server is up.)
set -euo pipefail

build_pkgs=(g++ cmake make pkg-config qt6-base-dev qt6-base-dev-tools libgdal-dev gdal-bin zlib1g-dev
            mdbtools mdbtools-dev libboost-dev fonts-liberation fonts-dejavu-core qt6-l10n-tools)
run_pkgs=(xvfb xauth imagemagick xdotool)
# clang-14 and libclang-rt-14-dev: the libFuzzer targets of scripts/fuzz.sh, run by CI.
test_pkgs=(xvfb xauth poppler-utils unrtf dpkg-dev clang-14 libclang-rt-14-dev)
package_pkgs=(dpkg-dev)
cups_pkgs=(cups)
cups_pdf_pkgs=(printer-driver-cups-pdf)

case "${1:-build}" in
  build) want=("${build_pkgs[@]}") ;;
  run)   want=("${build_pkgs[@]}" "${run_pkgs[@]}") ;;
  test)  want=("${build_pkgs[@]}" "${test_pkgs[@]}") ;;
  package) want=("${build_pkgs[@]}" "${package_pkgs[@]}") ;;
  cups)  want=("${cups_pkgs[@]}") ;;
  cups-pdf) want=("${cups_pdf_pkgs[@]}") ;;
  *) echo "usage: $0 build|run|test|package|cups|cups-pdf" >&2; exit 2 ;;
esac

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
"${sudo[@]}" apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
