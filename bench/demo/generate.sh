#!/usr/bin/env bash
# Times the demo plan generator at the given sizes and lists what it wrote.
# Usage: bench/demo/generate.sh BUILD_DIR [BLOCKS...]     (default sizes: 3000 100000 1000000)
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [BLOCKS...]}
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(3000 100000 1000000)
gen="$build/bin/urbix-demo-plan"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "${sizes[@]}"; do
  out="$work/plan-$n"
  start=$(date +%s%N)
  "$gen" --out "$out" --blocks "$n"
  end=$(date +%s%N)
  ms=$(( (end - start) / 1000000 ))
  printf 'blocks %s: %d.%03d s wall\n' "$n" $((ms / 1000)) $((ms % 1000))
  # Size per layer (all its files) and of the database and documents.
  for layer in akto land sea kx ot oikodom odoi train detail rigma notes ottxt per; do
    printf '  %-8s %12s bytes\n' "$layer" "$(cat "$out/$layer".* | wc -c)"
  done
  printf '  %-8s %12s bytes\n' "mdb" "$(wc -c < "$out/urbixdb.mdb")"
  printf '  %-8s %12s bytes\n' "rtf" "$(cat "$out"/*.rtf | wc -c)"
  printf '  %-8s %12s bytes\n' "total" "$(cat "$out"/* | wc -c)"
  rm -rf "$out"
done
