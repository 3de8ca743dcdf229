#!/usr/bin/env bash
# Times the map printout's page (urbix-render --page: the viewer's own page, drawn into a PDF as
# the printer gets it) on the demo plan and on a plan of 1,000,000 blocks, in colour and in black
# and white, on A4 and A3, and lists the size of each PDF.
# Usage: bench/print/print.sh BUILD_DIR [WORK_DIR] [RUNS] [BLOCKS]
#        (defaults: print-bench, 5 runs, 1000000 blocks; the big plan is made once into WORK_DIR)
set -euo pipefail
build=$(cd "${1:?usage: $0 BUILD_DIR [WORK_DIR] [RUNS] [BLOCKS]}" && pwd)
work=${2:-print-bench}
runs=${3:-5}
blocks=${4:-1000000}
mkdir -p "$work"
work=$(cd "$work" && pwd)
big=$work/plan-$blocks
if [ ! -f "$big/ot.shp" ] || [ ! -f "$big/urbixdb.mdb" ]; then
  echo "making a plan of $blocks blocks in $big (once)"
  "$build/bin/urbix-demo-plan" --out "$big" --blocks "$blocks" >/dev/null
fi

printf '%-14s %-5s %-7s %12s %12s %10s %s\n' plan paper colours "page median" "whole run" "PDF" scale
for plan in "$build/bin" "$big"; do
  name=demo
  [ "$plan" = "$big" ] && name="$blocks"
  for paper in A4 A3; do
    for colours in colour bw; do
      out=$work/page-$name-$paper-$colours.pdf
      start=$(date +%s.%N)
      log=$("$build/bin/urbix-render" --page --paper "$paper" --print-colours "$colours" \
              --repeat "$runs" --out "$out" "$plan" 2>&1)
      end=$(date +%s.%N)
      median=$(sed -n 's/^draw median \([0-9.]*\) ms.*/\1/p' <<<"$log")
      scale=$(sed -n 's/^page: scale \(1:[0-9]*\).*/\1/p' <<<"$log")
      whole=$(awk -v s="$start" -v e="$end" -v r="$runs" 'BEGIN { printf "%.0f", (e - s) * 1000 }')
      size=$(du -k "$out" | awk '{ printf "%.1f MB", $1 / 1024 }')
      printf '%-14s %-5s %-7s %9s ms %9s ms %10s %s\n' "$name" "$paper" "$colours" "$median" "$whole" "$size" "$scale"
    done
  done
done
echo "(page median: one printout drawn and written, median of $runs; whole run: the process with its $runs printouts and the plan's loading)"

# The extract of one block (urbix-render --page --block): the block found by its otcn_id, the view
# zoomed to it, the page with its header and footer written as a PDF, A4. The block: the one in
# the middle of the plan's numbering.
echo
printf '%-14s %-8s %-7s %12s %12s %10s %s\n' plan block colours "extract" "whole run" "PDF" load
for plan in "$build/bin" "$big"; do
  name=demo
  [ "$plan" = "$big" ] && name="$blocks"
  count=$("$build/bin/urbix-render" --page --out "$work/probe.pdf" "$plan" 2>&1 | sed -n 's/^ot: \([0-9]*\) records.*/\1/p')
  block=$(( (count + 1) / 2 ))
  for colours in colour bw; do
    out=$work/extract-$name-$colours.pdf
    start=$(date +%s.%N)
    log=$("$build/bin/urbix-render" --page --block "$block" --paper A4 --print-colours "$colours" \
            --repeat "$runs" --out "$out" "$plan" 2>&1)
    end=$(date +%s.%N)
    median=$(sed -n 's/^draw median \([0-9.]*\) ms.*/\1/p' <<<"$log")
    load=$(sed -n 's/^load \([0-9.]*\) ms.*/\1 ms/p' <<<"$log")
    whole=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", (e - s) * 1000 }')
    size=$(du -k "$out" | awk '{ printf "%.2f MB", $1 / 1024 }')
    printf '%-14s %-8s %-7s %9s ms %9s ms %10s %s\n' "$name" "$block" "$colours" "$median" "$whole" "$size" "$load"
  done
done
echo "(extract: the block found, the page drawn and written, median of $runs; whole run: the process with its $runs extracts and the plan's loading)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
