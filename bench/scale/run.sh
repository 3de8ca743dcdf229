#!/usr/bin/env bash
# How the viewer's costs grow with the plan: demo plans of N blocks (made with urbix-demo-plan into
# WORK_DIR/N when missing), each measured with the programs and benchmarks of the build:
#   bench/scale/run.sh BUILD_DIR WORK_DIR [RUNS] [SIZES...]      (default: 5 runs; 100000 1000000)
# Prints one line of figures per plan, the load average beside it, then a Markdown table with every
# figure and its growth against the first plan (and the growth of the blocks themselves).
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd); work=${2:?work folder}; runs=${3:-5}; shift 3 || true
sizes=("$@"); [ ${#sizes[@]} -eq 0 ] && sizes=(100000 1000000)
bin="$build/bin"
mkdir -p "$work"; work=$(cd "$work" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
display=()
command -v xvfb-run >/dev/null && display=(xvfb-run -a -s "-screen 0 1920x1080x24")

# The value of key in a one-line JSON object.
json() { sed -n "s/.*\"$2\": \([0-9.]*\).*/\1/p" <<<"$1"; }
# Median of the numbers on stdin.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR ? v[int((NR + 1) / 2)] : "") }'; }
load() { uptime | sed 's/.*load average: //; s/,.*//'; }

declare -A fig
keys=(files_mb startup_ms load_ms peak_mb added_mb full_ms zoom_first_ms zoom_start_ms zoom_ms zone_ms search_ms view_ms)
for n in "${sizes[@]}"; do
  dir="$work/$n"
  if [ ! -f "$dir/ot.shp" ] || [ ! -f "$dir/urbixdb.mdb" ]; then
    echo "making the plan of $n blocks in $dir" >&2
    "$bin/urbix-demo-plan" --out "$dir" --blocks "$n" >/dev/null
  fi
  la=$(load)
  fig[$n,files_mb]=$(du -cb "$dir"/*.shp "$dir"/*.shx "$dir"/*.dbf | tail -1 | awk '{ printf "%.0f", $1 / 1e6 }')
  # Start-up: from the entry screen to the map's first paint (the program's own reader), median
  # of fresh processes.
  fig[$n,startup_ms]=$(for _ in $(seq "$runs"); do
    "${display[@]}" "$bin/urbix-startupbench" --plan "$dir" --runs 1 2>/dev/null | sed -n 's/.*: first \([0-9.]*\) ms.*/\1/p'
  done | median)
  # The thirteen layers read and drawn in full view (1920x1080, all cores), the memory.
  r=$("$bin/urbix-render" --json --repeat "$runs" --out "$out/full.png" "$dir" 2>"$out/full.err")
  fig[$n,load_ms]=$(awk -v s="$(json "$r" load_s)" 'BEGIN { printf "%.0f", s * 1000 }')
  fig[$n,full_ms]=$(awk -v s="$(json "$r" warm_median_s)" 'BEGIN { printf "%.1f", s * 1000 }')
  fig[$n,peak_mb]=$(json "$r" peak_mb)
  fig[$n,added_mb]=$(awk -v a="$(json "$r" rss_after_mb)" -v b="$(json "$r" rss_before_mb)" 'BEGIN { printf "%.0f", a - b }')
  # A hundredth of the area around the centre: right after loading, and later.
  ext=$(sed -n 's/^extent //p' "$out/full.err")
  zoom=$(awk -F, -v e="$ext" 'BEGIN { split(e, v, ","); cx = (v[1] + v[3]) / 2; cy = (v[2] + v[4]) / 2;
         w = (v[3] - v[1]) / 20; h = (v[4] - v[2]) / 20; printf "%.3f,%.3f,%.3f,%.3f", cx - w, cy - h, cx + w, cy + h }')
  r=$("$bin/urbix-render" --json --repeat "$runs" --extent "$zoom" --out "$out/zoom.png" "$dir" 2>/dev/null)
  fig[$n,zoom_first_ms]=$(awk -v s="$(json "$r" first_s)" 'BEGIN { printf "%.1f", s * 1000 }')
  fig[$n,zoom_ms]=$(awk -v s="$(json "$r" warm_median_s)" 'BEGIN { printf "%.1f", s * 1000 }')
  # The same view as a user zooms to it after the start: the full view drawn first, untimed.
  r=$("$bin/urbix-render" --json --repeat 1 --start-full --extent "$zoom" --out "$out/zoom.png" "$dir" 2>/dev/null)
  fig[$n,zoom_start_ms]=$(awk -v s="$(json "$r" first_s)" 'BEGIN { printf "%.1f", s * 1000 }')
  # The zone map of far_map chosen by the viewer's own handler, full view.
  r=$("$bin/urbix-render" --json --repeat "$runs" --zone far_map --out "$out/zone.png" "$dir" 2>/dev/null)
  fig[$n,zone_ms]=$(awk -v s="$(json "$r" warm_median_s)" 'BEGIN { printf "%.1f", s * 1000 }')
  # The block search (its expression on ot) and the View button's report.
  nav=$("$bin/urbix-navbench" --sizes "$n" --work "$work" --runs "$runs" 2>/dev/null | awk -v n="$n" '$1 == n')
  fig[$n,search_ms]=$(awk '{ print $2 }' <<<"$nav")
  fig[$n,view_ms]=$("$bin/urbix-bench-report" --data "$dir" --runs "$runs" 2>/dev/null | awk -F'\t' '$1 ~ /^[0-9]+$/ { print $3 }' | median)
  line="blocks $n (load average $la):"
  for k in "${keys[@]}"; do line+=" $k ${fig[$n,$k]}"; done
  echo "$line"
done

first=${sizes[0]}
echo
printf '| figure |'; for n in "${sizes[@]}"; do printf ' %s |' "$n"; done; printf ' growth |\n'
printf '|---|'; for n in "${sizes[@]}"; do printf -- '---:|'; done; printf -- '---|\n'
grow() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0) printf "%.1f", b / a; else printf "-" }'; }
printf '| blocks |'; for n in "${sizes[@]}"; do printf ' %s |' "$n"; done
printf ' %s |\n' "$(for n in "${sizes[@]:1}"; do printf '%s× ' "$(grow "$first" "$n")"; done)"
for k in "${keys[@]}"; do
  printf '| %s |' "$k"; for n in "${sizes[@]}"; do printf ' %s |' "${fig[$n,$k]}"; done
  printf ' %s |\n' "$(for n in "${sizes[@]:1}"; do printf '%s× ' "$(grow "${fig[$first,$k]}" "${fig[$n,$k]}")"; done)"
done
