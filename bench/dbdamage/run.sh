#!/usr/bin/env bash
# Damaged planning databases through urbix-db built with AddressSanitizer, both formats.
#   bench/dbdamage/run.sh [COUNT] [JOBS]        (defaults: 20000 copies of each format, 6 at a time)
# Builds build-asan/ (urbix-db and its reader process with -fsanitize=address) and build/ (the
# driver, the demo plan generator), writes the demo plan in Jet 3 and Jet 4, and runs the driver on
# each; the copies that went wrong, and a sample of those the reader stopped on, are kept in
# build-asan/dbdamage/. Exit status 1 when any copy crashed, hung or drew a sanitizer report from
# urbix-db itself.
set -euo pipefail
cd "$(dirname "$0")/../.."
count=${1:-20000}
jobs=${2:-6}
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target urbix-bench-dbdamage urbix-demo-plan >/dev/null
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DURBIX_BUILD_TESTS=OFF -DURBIX_BUILD_DEMO=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address" >/dev/null
cmake --build build-asan -j"$jobs" --target urbix-db urbix-dbworker >/dev/null
out=build-asan/dbdamage
rm -rf "$out"
mkdir -p "$out"
status=0
for jet in 3 4; do
  build/bin/urbix-demo-plan --out "$out/plan$jet" --jet "$jet" --quiet
  build/bin/urbix-bench-dbdamage --source "$out/plan$jet/urbixdb.mdb" --db build-asan/bin/urbix-db \
    --count "$count" --jobs "$jobs" --seed "1$jet" --keep "$out/jet$jet" --timeout 60 | tee "$out/jet$jet.txt" || status=1
done
exit $status
