#!/usr/bin/env bash
# The main job: builds everything, starts the local demo site (the maker's download, page and
# analytics servers under the product pack's host names, in a private network namespace) and
# runs the installer against it. With a display the installer opens there for you to use;
# without one it runs on a private X server (Xvfb) and installs by itself as a person would:
# Install, wait for the finished page, Start. Screenshots of each screen are kept. Either way
# it ends with the demo product started and a short summary. Needs root. The demo site is
# stopped again on exit (which also ends the demo product it started).
#   NORVANE_DEMO_HEADLESS=1  use the private X server even when a display is reachable
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NORVANE_BUILD_DIR:-$root/build}
if [ "$(id -u)" != 0 ]; then
  echo "demo.sh: needs root (network namespace, bind mounts, installing under /opt); try: sudo $0" >&2
  exit 1
fi
if [ "${NORVANE_SKIP_DEPS:-0}" != 1 ]; then "$root/tools/install-deps.sh"; fi
if [ "${NORVANE_DEMO_SKIP_BUILD:-0}" != 1 ]; then "$root/tools/build.sh" "$build"; fi

installer=$build/norvane-web-setup
state=${NORVANE_DEMO_STATE:-/run/norvane-demo}
shots=${NORVANE_DEMO_SHOTS:-$build/demo-screens}
log=/opt/norvane_down/norvane-web-setup/Log/norvane_down.log
title="Norvane Vellumpod Setup"
product_title="Norvane Vellumpod"
# The Install button, replaced by Start on the finished page (client coordinates of the 650x360 window).
button_x=325
button_y=208

xvfb_pid=
installer_pid=
cleanup() {
  if [ -n "$installer_pid" ]; then kill "$installer_pid" 2>/dev/null || true; fi
  "$root/tools/demo-site/stop.sh" --quiet || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap cleanup EXIT

NORVANE_DEMO_SKIP_BUILD=1 NORVANE_BUILD_DIR=$build "$root/tools/demo-site/start.sh"

now_ms() { date +%s%3N; }

# The first visible window with exactly this name, waiting up to $2 seconds.
wait_window() {
  local name=$1 seconds=$2 id waited=0
  while [ "$waited" -lt $((seconds * 10)) ]; do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    if [ -n "$installer_pid" ] && [ "$name" = "$title" ] && ! kill -0 "$installer_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  return 1
}

# Waits up to $2 seconds for a record of this run's log matching $1.
wait_log() {
  local pattern=$1 seconds=$2 waited=0
  while [ "$waited" -lt $((seconds * 10)) ]; do
    if tail -n +"$log_start" "$log" 2>/dev/null | grep -q -- "$pattern"; then return 0; fi
    if ! kill -0 "$installer_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
    waited=$((waited + 1))
  done
  return 1
}

shot() {
  local id=$1 name=$2
  # The window has painted once it is mapped; give the last change a moment to arrive.
  sleep 0.4
  if import -window "$id" "$shots/$name.png" 2>/dev/null; then
    echo "  screenshot: $shots/$name.png"
  fi
}

display_usable() {
  [ "${NORVANE_DEMO_HEADLESS:-0}" != 1 ] && [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry > /dev/null 2>&1
}

start_private_display() {
  local fifo number
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$fifo" > /dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 15 number < "$fifo" || true
  rm -f "$fifo"
  if [ -z "${number:-}" ]; then
    echo "demo.sh: Xvfb could not be started" >&2
    exit 1
  fi
  export DISPLAY=":$number"
  unset XAUTHORITY
}

log_start=1
if [ -f "$log" ]; then log_start=$(($(wc -l < "$log") + 1)); fi
mode=headless
if display_usable; then mode=interactive; else start_private_display; fi
mkdir -p "$shots"
rm -f "$shots"/*.png

started=$(now_ms)
"$root/tools/demo-site/run-inside.sh" "$installer" &
installer_pid=$!

status=0
if ! window=$(wait_window "$title" 30); then
  wait "$installer_pid" || status=$?
  installer_pid=
  echo "The installer opened no window (exit status $status)."
  if [ "$status" = 0 ]; then
    echo "This build of the installer does not show its window yet; nothing more to demonstrate."
    exit 0
  fi
  tail -n 20 "$log" 2>/dev/null || true
  exit "$status"
fi

if [ "$mode" = interactive ]; then
  echo "The installer is open on display $DISPLAY: install the product and click Start."
  wait "$installer_pid" || status=$?
  installer_pid=
else
  echo "No display: the installer runs on the private display $DISPLAY and installs by itself."
  shot "$window" 1-home
  xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
  if wait_log "UpdateWindowSate:kWindow_Downloading" 20; then shot "$window" 2-downloading; fi
  if wait_log "UpdateWindowSate:kWindow_Installing" 120; then shot "$window" 3-installing; fi
  if ! wait_log "UpdateWindowSate:kWindow_Finish" 180; then
    echo "demo.sh: the installer did not reach its finished page; its log ends:" >&2
    tail -n +"$log_start" "$log" | tail -n 20 >&2
    exit 1
  fi
  sleep 1.2  # the finished page's own steps, then it is shown
  shot "$window" 4-finished
  xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
  wait "$installer_pid" || status=$?
  installer_pid=
fi

product_window=
if [ "$status" = 0 ] && product_window=$(wait_window "$product_title" 20); then
  product_started=$(now_ms)
  [ "$mode" = headless ] && shot "$product_window" 5-product
else
  product_started=$(now_ms)
fi

bytes=$(awk '$2 == "GET" && $4 ~ /^20[06]$/ { for (i = 5; i <= NF; ++i) if ($i ~ /^range=bytes=/) {
            split(substr($i, 13), r, "-"); total += r[2] - r[1] + 1 } }
           END { print total + 0 }' "$state/download.log" 2>/dev/null || echo 0)
events=$(grep -o 'ea=[A-Za-z_]*' "$state/analytics.log" 2>/dev/null | cut -d= -f2 | paste -sd, - || true)
event_count=$(grep -c 'collect' "$state/analytics.log" 2>/dev/null || true)
clients=$(grep -o 'cid=[0-9a-fA-F-]*' "$state/analytics.log" 2>/dev/null | sort -u | wc -l)

echo
echo "Summary"
echo "  installer exit status: $status"
echo "  time from start to the product started: $(( (product_started - started) / 1000 )).$(printf '%03d' $(( (product_started - started) % 1000 ))) s"
echo "  bytes downloaded: $bytes"
echo "  events recorded by the local collector: ${event_count:-0} (${events:-none}), client ids: $clients"
if [ -n "$product_window" ]; then
  echo "  demo product: started (window \"$product_title\")"
else
  echo "  demo product: not seen"
fi
[ "$mode" = headless ] && echo "  screenshots: $shots"
echo "  installer log: $log"

if [ "$mode" = interactive ] && [ -n "$product_window" ]; then
  echo "The demo product runs; close its window to end the demo."
  while xdotool search --onlyvisible --name "^${product_title}\$" > /dev/null 2>&1; do sleep 0.5; done
fi
[ "$status" = 0 ] && [ -n "$product_window" ] || exit 1
