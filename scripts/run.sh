#!/usr/bin/env bash
# Builds urbix and opens the viewer on the plan beside the executable.
# Without a display it runs the viewer under Xvfb, saves a screenshot of the entry screen,
# presses Enter to open the main window, saves a screenshot of that, and says where both are.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
scripts/build.sh
build="$PWD/${URBIX_BUILD_DIR:-build}"
bin="$build/bin"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/urbix"
fi
entry_shot="$build/urbix-entry.png"
main_shot="$build/urbix-screenshot.png"
rm -f "$entry_shot" "$main_shot"
runtime=$(mktemp -d)
rc=0
xvfb-run -a -s "-screen 0 1280x1024x24" env XDG_RUNTIME_DIR="$runtime" bash -c '
  bin=$1 entry_shot=$2 main_shot=$3
  # Waits up to 20 s for a visible window that matches the xdotool search arguments.
  wait_for() {
    for _ in $(seq 100); do
      xdotool search --onlyvisible "$@" >/dev/null 2>&1 && return 0
      kill -0 "$pid" 2>/dev/null || return 1
      sleep 0.2
    done
    return 1
  }
  "$bin/urbix" & pid=$!
  status=0
  if wait_for --classname urbix; then
    sleep 0.5
    import -window root "$entry_shot"
    xdotool key Return
    if wait_for --name "ΚΑΛΑΜΙΝΘΗΣ"; then
      sleep 1
      import -window root "$main_shot"
    else
      echo "The main window did not open." >&2; status=1
    fi
  else
    echo "The entry screen did not open." >&2; status=1
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  exit $status
' _ "$bin" "$entry_shot" "$main_shot" || rc=$?
rm -rf "$runtime"
echo "No display: urbix ran under Xvfb."
[ -f "$entry_shot" ] && echo "  entry screen: $entry_shot"
[ -f "$main_shot" ] && echo "  main window:  $main_shot"
exit $rc
