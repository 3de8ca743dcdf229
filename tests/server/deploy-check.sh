#!/usr/bin/env bash
# deploy-check.sh SOURCE_DIR BIN_DIR
# The service's systemd units pass systemd-analyze verify (with the program where the build put
# it), HAProxy accepts the shipped configuration, and urbix-serve-pool starts two processes that
# answer through the balancer and leaves nothing running when stopped. Exit 77 (skipped) when
# neither systemd-analyze nor haproxy is installed.
set -euo pipefail
src=$1 bin=$2
deploy=$src/server/deploy
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
ran=0

if command -v systemd-analyze >/dev/null; then
  for unit in urbix-serve.service urbix-serve@.service; do
    sed "s|/opt/urbix/urbix-serve|$bin/urbix-serve|" "$deploy/$unit" > "$tmp/$unit"
  done
  cp "$tmp/urbix-serve@.service" "$tmp/urbix-serve@8081.service"
  out=$(systemd-analyze verify "$tmp/urbix-serve.service" "$tmp/urbix-serve@8081.service" 2>&1) || {
    echo "systemd-analyze verify failed: $out"; exit 1; }
  # Any warning counts: systemd-analyze passes units with unknown keys.
  if [ -n "$out" ]; then echo "systemd-analyze verify: $out"; exit 1; fi
  # Installed, never enabled by the package: no [Install] target is linked by a maintainer script.
  grep -q '^WantedBy=multi-user.target' "$deploy/urbix-serve.service"
  echo "units: verified"
  ran=1
else
  echo "units: skipped, systemd-analyze is not installed"
fi

if command -v haproxy >/dev/null; then
  haproxy -c -q -f "$deploy/haproxy.cfg"
  echo "haproxy.cfg: valid"
  # The pool on ports of its own, away from anything running here.
  port=$(( 20000 + RANDOM % 20000 ))
  export URBIX_POOL_DIR=$tmp/pool
  "$bin/serve/urbix-serve-pool" -n 2 -p "$port" -b $((port + 1)) -w 1 -- --data "$bin" &
  pool=$!
  ok=0
  for _ in $(seq 1 100); do
    if curl -fs "http://127.0.0.1:$port/health" >/dev/null 2>&1; then ok=1; break; fi
    sleep 0.1
  done
  haproxy -c -q -f "$tmp/pool/haproxy.cfg"
  codes=
  for _ in 1 2 3 4; do codes+=$(curl -s -o /dev/null -w '%{http_code} ' "http://127.0.0.1:$port/api/regions"); done
  pids=$(awk '{print $2}' "$tmp/pool/pids")
  kill "$pool"
  wait "$pool" || true
  for p in $pids; do
    if kill -0 "$p" 2>/dev/null; then echo "pool: process $p still running"; kill "$p"; exit 1; fi
  done
  [ "$ok" = 1 ] || { echo "pool: the balancer never answered"; cat "$tmp"/pool/*.log; exit 1; }
  [ "$codes" = "200 200 200 200 " ] || { echo "pool: answers $codes"; exit 1; }
  echo "pool: two processes answered through HAProxy and stopped"
  ran=1
else
  echo "haproxy: skipped, haproxy is not installed"
fi
[ "$ran" = 1 ] || exit 77
