#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in a
# build folder of their own (build-fuzz, or $URBIX_FUZZ_BUILD_DIR), then runs each on its seeds
# for a fixed time, or for a fixed number of inputs from a fixed random seed (the same inputs on
# every run, so that a finding there comes from a change of the code, not from the luck of the
# run). Fails on any finding (the input that found it is left in the build folder).
# Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 25)
#        scripts/fuzz.sh --runs N               (N inputs a target, seed 1)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = "--runs" ]; then
  [[ "${2:-}" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS] | --runs N" >&2; exit 2; }
  limit=(-runs="$2" -seed=1)
  what="$2 inputs"
  fixed=1
else
  seconds=${1:-25}
  [[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS] | --runs N" >&2; exit 2; }
  limit=(-max_total_time="$seconds")
  what="${seconds} s"
  fixed=0
fi
dir=${URBIX_FUZZ_BUILD_DIR:-build-fuzz}
mkdir -p "$dir"
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DURBIX_FUZZ=ON \
  -DURBIX_BUILD_BENCH=OFF -DURBIX_BUILD_DEMO=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined" \
  >"$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; exit 1; }
targets=(urbix-fuzz-shapefile urbix-fuzz-dbf urbix-fuzz-rtf urbix-fuzz-planningcheck)
# The targets read layers GDAL reads through the GDAL module, linked in beside them.
cmake --build "$dir" -j6 --target "${targets[@]}" urbix_test_gdal

declare -A seeds=(
  [urbix-fuzz-shapefile]=tests/fuzz/seeds/shapefile
  [urbix-fuzz-dbf]=tests/fuzz/seeds/dbf
  [urbix-fuzz-rtf]=tests/rtf/data
  [urbix-fuzz-planningcheck]=tests/mapdata/data/mdb
)
declare -A extra=([urbix-fuzz-rtf]=-dict=tests/rtf/fuzz/rtf.dict)
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
# The targets build with the other test programs, out of the viewer's folder.
bin="$dir/tests/bin"
failed=()
for t in "${targets[@]}"; do
  if [ ! -x "$bin/$t" ]; then
    echo "fuzzing: $bin/$t was not built" >&2
    exit 1
  fi
  corpus="$dir/corpus/$t"
  # A fixed seed gives the same inputs only from the same starting corpus: the seeds alone.
  if [ "$fixed" = 1 ]; then rm -rf "$corpus"; fi
  mkdir -p "$corpus" "$dir/findings/$t"
  echo "== $t: $what"
  if ! "$bin/$t" "$corpus" "${seeds[$t]}" ${extra[$t]:-} "${limit[@]}" -timeout=10 \
       -rss_limit_mb=2048 -detect_leaks=0 -print_final_stats=1 -artifact_prefix="$dir/findings/$t/" \
       >"$dir/$t.log" 2>&1; then
    tail -40 "$dir/$t.log"
    failed+=("$t")
  else
    grep -E "^stat::number_of_executed_units|^Done" "$dir/$t.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $dir/findings)" >&2
  exit 1
fi
echo "fuzzing: no findings"
