#!/usr/bin/env bash
# Builds urbix and opens the viewer on the plan beside the executable.
# Without a display it runs the viewer under Xvfb and saves a screenshot of what opened.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
scripts/build.sh
bin="$PWD/${URBIX_BUILD_DIR:-build}/bin"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/urbix"
fi
shot="$PWD/${URBIX_BUILD_DIR:-build}/urbix-screenshot.png"
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  "$1/urbix" & pid=$!
  sleep 4
  import -window root "$2"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$bin" "$shot"
echo "No display: urbix ran under Xvfb; screenshot of what opened: $shot"
