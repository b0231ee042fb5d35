#!/usr/bin/env bash
# Sets up everything, builds, starts the modem simulator and runs Zanto.
#   scripts/run.sh [Zanto options, e.g. --debug-screen]
# ZANTO_MACHINE_ROOT names the machine root; without it the simulator and
# Zanto share a fresh root of their own under build/. ZANTO_NO_SIMULATOR=1
# runs Zanto alone against the named root (a real or hand-registered modem).
# Without a display, Zanto runs on a virtual one: see the printed lines.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
bin="$ZANTO_BUILD_DIR/bin"

pids=()
cleanup() {
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

if [ -z "${ZANTO_MACHINE_ROOT:-}" ]; then
  export ZANTO_MACHINE_ROOT="$ZANTO_BUILD_DIR/machine-root"
  mkdir -p "$ZANTO_MACHINE_ROOT"
fi
echo "Machine root: $ZANTO_MACHINE_ROOT"

if [ -z "${ZANTO_NO_SIMULATOR:-}" ] && [ -x "$bin/zanto-modemsim" ]; then
  rm -f "$ZANTO_MACHINE_ROOT/run/modemsim.sock"
  "$bin/zanto-modemsim" --root "$ZANTO_MACHINE_ROOT" --foreground &
  pids+=($!)
  for _ in $(seq 100); do
    [ -S "$ZANTO_MACHINE_ROOT/run/modemsim.sock" ] && break
    sleep 0.1
  done
  echo "Modem simulator running; control it with: $bin/zanto-modemsim-ctl --root $ZANTO_MACHINE_ROOT help"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  export DISPLAY="$display"
  sleep 1
  if command -v x11vnc >/dev/null; then
    x11vnc -display "$display" -localhost -forever -shared -nopw -quiet -rfbport 5900 >/dev/null 2>&1 &
    pids+=($!)
    echo "No desktop: Zanto runs on virtual display $display; view it with a VNC viewer on 127.0.0.1:5900"
  fi
  shot="$ZANTO_BUILD_DIR/zanto-screen.png"
  ( while sleep 2; do import -display "$display" -window root "$shot.tmp.png" 2>/dev/null && mv "$shot.tmp.png" "$shot"; done ) &
  pids+=($!)
  echo "A screenshot of the virtual display is refreshed every 2 s in $shot"
fi

"$bin/Zanto" "$@"
