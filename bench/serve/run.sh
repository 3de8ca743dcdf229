#!/usr/bin/env bash
# bench/serve/run.sh [BUILD_DIR]
# The map service under load, on loopback, bounded in time: wrk sends GetMap of random 512 x 512
# boxes of 300 to 1500 m (boxes.lua) to
#   - one urbix-serve process on one core, and MapServer's mapserv and QGIS Server, each one
#     FastCGI process on the same core behind nginx, drawing the same blocks with the same look;
#   - 1, 2 and 4 urbix-serve processes behind HAProxy (urbix-serve-pool), and 4 mapserv processes
#     behind nginx;
#   - 4 urbix-serve processes behind HAProxy with one of them killed (SIGKILL) a third of the way in.
# Prints one line per run: requests per second, p50 and p99 latency, errors (non-2xx answers and
# socket errors), the load average of the machine at the end of the run. The pictures of one
# box from each server are left in OUT (default: a fresh folder) to be compared by eye.
# Environment: DURATION (seconds per run, default 10), CONNS (connections, default 8), DATA (the
# plan, default the demo plan beside the programs), CORE (the core of the one-process runs,
# default 1), LAYERS (urbix-serve's layers, default ot; "plan" draws the viewer's whole stack).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(readlink -f "${1:-build}")
bin=$build/bin
data=$(readlink -f "${DATA:-$bin}")
duration=${DURATION:-10}
conns=${CONNS:-8}
core=${CORE:-1}
layers=${LAYERS:-ot}
out=${OUT:-$(mktemp -d)}
mkdir -p "$out"
work=$(mktemp -d)
for tool in wrk haproxy; do command -v $tool >/dev/null || { echo "needs $tool (scripts/deps.sh serve-bench)"; exit 2; }; done

pids=()
# Stops one process that this script started: SIGTERM, and SIGKILL when it is still there after
# five seconds (QGIS Server does not end on SIGTERM).
stop_pid() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
stop_all() { for p in "${pids[@]}"; do stop_pid "$p"; done; pids=(); }
cleanup() { stop_all; rm -rf "$work"; }
trap cleanup EXIT

port() { echo $(( 20000 + RANDOM % 30000 )); }
wait_http() { for _ in $(seq 1 100); do curl -fs --max-time 5 -o /dev/null "$1" && return 0; sleep 0.1; done; echo "no answer from $1" >&2; return 1; }

extent=$(ogrinfo -so -al "$data/ot.shp" 2>/dev/null | sed -n 's/^Extent: (\([^,]*\), \([^)]*\)) - (\([^,]*\), \([^)]*\))/\1,\2,\3,\4/p')
[ -n "$extent" ] || { echo "cannot read the extent of $data/ot.shp"; exit 2; }
blocks=$(ogrinfo -so -al "$data/ot.shp" 2>/dev/null | sed -n 's/^Feature Count: //p')
sample="$(echo "$extent" | awk -F, '{x=($1+$3)/2; y=($2+$4)/2; printf "%.2f,%.2f,%.2f,%.2f", x-400, y-400, x+400, y+400}')"

# One wrk run: NAME URL PATH LAYERS EXTRA [KILL_PID KILL_AFTER]
run() {
  local name=$1 url=$2 path=$3 lay=$4 extra=$5 kill_pid=${6:-} kill_after=${7:-}
  if [ -n "$kill_pid" ]; then (sleep "$kill_after"; kill -9 "$kill_pid" 2>/dev/null) & fi
  local r
  r=$(WMS_PATH=$path WMS_LAYERS=$lay WMS_EXTRA=$extra EXTENT=$extent SEED=7 \
      wrk -t2 -c"$conns" -d"${duration}s" --timeout 10s --latency -s "$here/boxes.lua" "$url" 2>&1)
  local rps p50 p99 non2xx sock
  rps=$(echo "$r" | awk '/^Requests\/sec:/ {print $2}')
  p50=$(echo "$r" | awk '$1 == "50%" {print $2}')
  p99=$(echo "$r" | awk '$1 == "99%" {print $2}')
  non2xx=$(echo "$r" | awk '/Non-2xx/ {print $NF}')
  sock=$(echo "$r" | sed -n 's/.*Socket errors: connect \([0-9]*\), read \([0-9]*\), write \([0-9]*\), timeout \([0-9]*\).*/\1+\2+\3+\4/p')
  local errors=$(( ${non2xx:-0} + ${sock:-0} ))
  printf '| %-44s | %8s | %8s | %8s | %6s | %s |\n' "$name" "$rps" "$p50" "$p99" "$errors" "$(cut -d' ' -f1-3 /proc/loadavg)"
}

picture() { curl -fs --max-time 10 -o "$out/$1.png" "$2?SERVICE=WMS&VERSION=1.3.0&REQUEST=GetMap&LAYERS=$3&STYLES=&CRS=EPSG:2100&BBOX=$sample&WIDTH=512&HEIGHT=512&FORMAT=image/png$4" || echo "no picture from $1"; }

echo "plan: $data ($blocks blocks), $duration s per run, $conns connections, $(nproc) cores, layers $layers"
echo
printf '| %-44s | %8s | %8s | %8s | %6s | %s |\n' run "req/s" p50 p99 errors "load average"
echo "|---|---|---|---|---|---|"

# urbix-serve alone, one process on one core, one drawing at a time.
p=$(port)
taskset -c "$core" "$bin/urbix-serve" --data "$data" --listen "127.0.0.1:$p" --workers 1 --draw-threads 1 2>/dev/null &
pids+=($!)
wait_http "http://127.0.0.1:$p/health"
picture urbix-serve "http://127.0.0.1:$p/wms" "$layers" ""
run "urbix-serve, 1 process on core $core" "http://127.0.0.1:$p" /wms "$layers" ""
stop_all

# The peers under FastCGI behind nginx, on the same core. MapServer gets its spatial index (.qix).
mkdir -p "$work/data" "$work/tmp"
cp "$data"/ot.* "$work/data/"
shptree "$work/data/ot.shp" >/dev/null 2>&1 || true
nginx_port=$(port) fcgi_ms=$(port) fcgi_qgis=$(port)
sed -e "s|@EXTENT@|$(echo "$extent" | tr ',' ' ')|" -e "s|@DATA@|$work/data|" -e "s|@PORT@|$nginx_port|" \
    "$here/mapserver.map.in" > "$work/plan.map"
sed -e "s|@DIR@|$work|g" -e "s|@PORT@|$nginx_port|" -e "s|@FCGI_MAPSERV@|$fcgi_ms|" -e "s|@FCGI_QGIS@|$fcgi_qgis|" \
    "$here/nginx.conf.in" > "$work/nginx.conf"
# MapServer 8 reads its mapfile's name from its configuration file.
printf 'CONFIG\n  ENV\n    MS_MAPFILE "%s"\n  END\nEND\n' "$work/plan.map" > "$work/mapserver.conf"
nginx -p "$work" -c "$work/nginx.conf" -g 'daemon off;' 2>/dev/null &
pids+=($!)
nginx_pid=$!
peers() {   # N: start N mapserv (and, with one, N QGIS Server) processes
  local n=$1
  if [ -x /usr/lib/cgi-bin/mapserv ]; then
    if [ "$n" = 1 ]; then
      MAPSERVER_CONFIG_FILE=$work/mapserver.conf taskset -c "$core" \
        spawn-fcgi -n -a 127.0.0.1 -p "$fcgi_ms" -- /usr/lib/cgi-bin/mapserv >/dev/null 2>&1 &
      pids+=($!)
    else
      # spawn-fcgi starts N processes only when it forks them: their ids come from its pid file.
      MAPSERVER_CONFIG_FILE=$work/mapserver.conf \
        spawn-fcgi -a 127.0.0.1 -p "$fcgi_ms" -F "$n" -P "$work/mapserv.pids" -- /usr/lib/cgi-bin/mapserv >/dev/null 2>&1
      while read -r p || [ -n "$p" ]; do pids+=("$p"); done < "$work/mapserv.pids"
    fi
  fi
  if [ "$n" = 1 ] && [ -x /usr/lib/cgi-bin/qgis_mapserv.fcgi ] && /usr/bin/python3 "$here/qgis_project.py" "$work/data/ot.shp" "$work/plan.qgs" >/dev/null 2>&1; then
    QT_QPA_PLATFORM=offscreen QGIS_SERVER_LOG_LEVEL=2 HOME=$work taskset -c "$core" \
      spawn-fcgi -n -a 127.0.0.1 -p "$fcgi_qgis" -F 1 -- /usr/lib/cgi-bin/qgis_mapserv.fcgi >/dev/null 2>&1 &
    pids+=($!)
  fi
}
peers 1
sleep 1
if wait_http "http://127.0.0.1:$nginx_port/mapserv?SERVICE=WMS&REQUEST=GetCapabilities" 2>/dev/null; then
  picture mapserver "http://127.0.0.1:$nginx_port/mapserv" ot ""
  run "MapServer mapserv, 1 FastCGI process on core $core" "http://127.0.0.1:$nginx_port" /mapserv ot ""
else
  echo "| MapServer: not installed or not answering | | | | | |"
fi
if wait_http "http://127.0.0.1:$nginx_port/qgis?SERVICE=WMS&REQUEST=GetCapabilities" 2>/dev/null; then
  picture qgis-server "http://127.0.0.1:$nginx_port/qgis" ot ""
  run "QGIS Server, 1 FastCGI process on core $core" "http://127.0.0.1:$nginx_port" /qgis ot ""
else
  echo "| QGIS Server: not installed or not answering | | | | | |"
fi
# The peers' processes, nginx kept for the run of 4 mapserv processes.
for p in "${pids[@]}"; do
  if [ "$p" != "$nginx_pid" ]; then stop_pid "$p"; fi
done
pids=("$nginx_pid")
sleep 0.5
peers 4
sleep 1
if wait_http "http://127.0.0.1:$nginx_port/mapserv?SERVICE=WMS&REQUEST=GetCapabilities" 2>/dev/null; then
  run "MapServer mapserv, 4 FastCGI processes" "http://127.0.0.1:$nginx_port" /mapserv ot ""
fi
stop_all

# 1, 2 and 4 urbix-serve processes behind HAProxy, one drawing each at a time.
for n in 1 2 4; do
  p=$(port)
  URBIX_POOL_DIR=$work/pool$n "$bin/serve/urbix-serve-pool" -n "$n" -p "$p" -b $((p + 1)) -w 1 -- --data "$data" --draw-threads 1 2>/dev/null &
  pids+=($!)
  wait_http "http://127.0.0.1:$p/health"
  sleep 1   # every process through its first health check
  run "urbix-serve, $n behind HAProxy" "http://127.0.0.1:$p" /wms "$layers" ""
  stop_all
done

# 4 behind HAProxy, one killed a third of the way in: the balancer drops it, the run goes on.
p=$(port)
URBIX_POOL_DIR=$work/poolkill "$bin/serve/urbix-serve-pool" -n 4 -p "$p" -b $((p + 1)) -w 1 -- --data "$data" --draw-threads 1 2>/dev/null &
pids+=($!)
wait_http "http://127.0.0.1:$p/health"
sleep 1
victim=$(awk '$1 == "serve2" {print $2}' "$work/poolkill/pids")
run "urbix-serve, 4 behind HAProxy, 1 killed at $((duration / 3)) s" "http://127.0.0.1:$p" /wms "$layers" "" "$victim" $((duration / 3))
grep -h "serve2 is DOWN" "$work/poolkill/haproxy.log" | head -1 | sed 's/^/  haproxy: /' | cut -c1-110 || true
stop_all
echo
echo "pictures of one box: $out"
