#!/usr/bin/env bash
# bench/serve/terms.sh [BUILD_DIR]
# The terms API under load, on loopback, bounded in time: wrk asks one urbix-serve process for
# /api/blocks/ID/terms of random blocks (terms.lua), each read going through the service's pool of
# database reader processes, with --readers 1, 2 and 4 (READERS changes the list).
# Prints one line per run: requests per second, p50 and p99 latency, errors (non-2xx answers and
# socket errors), the load average of the machine at the end of the run.
# Environment: DURATION (seconds per run, default 8), CONNS (connections, default 16), DATA (the
# plan, default the demo plan beside the programs), READERS (default "1 2 4").
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "${1:-build}")
bin=$build/bin
data=$(readlink -f "${DATA:-$bin}")
duration=${DURATION:-8}
conns=${CONNS:-16}
readers=${READERS:-1 2 4}
command -v wrk >/dev/null || { echo "needs wrk (scripts/deps.sh serve-bench)"; exit 2; }

pid=
cleanup() { [ -z "$pid" ] || { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; }; }
trap cleanup EXIT

wait_http() { for _ in $(seq 1 100); do curl -fs --max-time 5 -o /dev/null "$1" && return 0; sleep 0.1; done; echo "no answer from $1" >&2; return 1; }

blocks=$(ogrinfo -so -al "$data/ot.shp" 2>/dev/null | sed -n 's/^Feature Count: //p')
[ -n "$blocks" ] || { echo "cannot read $data/ot.shp"; exit 2; }

echo "plan: $data ($blocks blocks), $duration s per run, $conns connections, $(nproc) cores"
echo
printf '| %-28s | %8s | %8s | %8s | %6s | %s |\n' run "req/s" p50 p99 errors "load average"
echo "|---|---|---|---|---|---|"
for n in $readers; do
  p=$(( 20000 + RANDOM % 30000 ))
  "$bin/urbix-serve" --data "$data" --listen "127.0.0.1:$p" --readers "$n" 2>/dev/null &
  pid=$!
  wait_http "http://127.0.0.1:$p/health"
  curl -fs --max-time 10 -o /dev/null "http://127.0.0.1:$p/api/blocks/1/terms" || true   # warm the cache
  r=$(BLOCKS=$blocks SEED=7 wrk -t4 -c"$conns" -d"${duration}s" --timeout 10s --latency -s "$here/terms.lua" "http://127.0.0.1:$p" 2>&1)
  rps=$(echo "$r" | awk '/^Requests\/sec:/ {print $2}')
  p50=$(echo "$r" | awk '$1 == "50%" {print $2}')
  p99=$(echo "$r" | awk '$1 == "99%" {print $2}')
  non2xx=$(echo "$r" | awk '/Non-2xx/ {print $NF}')
  sock=$(echo "$r" | sed -n 's/.*Socket errors: connect \([0-9]*\), read \([0-9]*\), write \([0-9]*\), timeout \([0-9]*\).*/\1+\2+\3+\4/p')
  errors=$(( ${non2xx:-0} + ${sock:-0} ))
  printf '| %-28s | %8s | %8s | %8s | %6s | %s |\n' "urbix-serve, --readers $n" "$rps" "$p50" "$p99" "$errors" "$(cut -d' ' -f1-3 /proc/loadavg)"
  kill "$pid"; wait "$pid" 2>/dev/null || true
  pid=
done
