#!/usr/bin/env bash
# Whole processes, start to written PNG: urbix-render beside MapServer's map2img on the plans
# urbix-mapbench generated, the same view (full extent, 1920x1080) and look.
#   bench/map/process.sh BUILD_DIR WORK_DIR [RUNS] [SIZES...]
set -euo pipefail
build=${1:?build folder}; work=${2:?the --work folder of urbix-mapbench}; runs=${3:-9}; shift 3 || true
sizes=("$@"); [ ${#sizes[@]} -eq 0 ] && sizes=(5000 100000)
render="$build/bin/urbix-render"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Median wall time of RUNS runs (after one to warm the caches), seconds.
median() {
  local times=()
  "$@" >/dev/null 2>&1
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p"
}

echo "load: $(uptime | sed 's/.*load average: //')"
printf '%8s %12s %14s %14s %8s %8s\n' blocks map2img_s ours_1core_s ours_cores_s ratio1 ratio
for n in "${sizes[@]}"; do
  dir="$work/$n"
  theirs=$(median map2img -conf "$dir/mapserver.conf" -m "$dir/plan.map" -l blocks -o "$out/t.png" -s 1920 1080)
  one=$(median "$render" --threads 1 --fill 255,255,198 --out "$out/o.png" "$dir/blocks.shp")
  all=$(median "$render" --fill 255,255,198 --out "$out/o.png" "$dir/blocks.shp")
  awk -v n="$n" -v t="$theirs" -v o="$one" -v a="$all" \
    'BEGIN { printf "%8s %12.3f %14.3f %14.3f %8.2f %8.2f\n", n, t, o, a, o / t, a / t }'
done
