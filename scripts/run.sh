#!/usr/bin/env bash
# Sets up everything, builds, starts the modem simulator and runs Zanto.
#   scripts/run.sh [Zanto options, e.g. --debug-screen]
# Environment:
#   ZANTO_MACHINE_ROOT    the machine root; without it the programs' own default
#                         ($XDG_DATA_HOME/zanto/machine, or ~/.local/share/zanto/machine),
#                         so a simulator started by hand without --root is found.
#   ZANTO_SIM_PRESET=NAME start the simulator from this preset (pin, puk-blocked, ...).
#   ZANTO_NO_SIMULATOR=1  start no simulator: Zanto runs against the root as it is
#                         (a real or hand-registered modem).
#   ZANTO_DIAL_BACKEND    standin or pppd: the dial-up backend; set to standin here
#                         whenever the simulator is used (it speaks no PPP).
# A simulator already running on the root is used as it is and left running;
# one this script starts is stopped when Zanto ends.
# Without a display, Zanto runs on a virtual one of its own: see the printed lines.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
bin="$ZANTO_BUILD_DIR/bin"

pids=()
private_dir=""
started_simulator=""
cleanup() {
  if [ -n "$started_simulator" ]; then
    "$bin/zanto-modemsim-ctl" --root "$ZANTO_MACHINE_ROOT" quit >/dev/null 2>&1 || true
  fi
  for ((i=${#pids[@]}-1; i>=0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "$private_dir" ] && rm -rf "$private_dir"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The same default the programs take (src/platform/machine_root.cpp).
if [ -z "${ZANTO_MACHINE_ROOT:-}" ]; then
  if [ -n "${XDG_DATA_HOME:-}" ]; then
    ZANTO_MACHINE_ROOT="$XDG_DATA_HOME/zanto/machine"
  else
    ZANTO_MACHINE_ROOT="$HOME/.local/share/zanto/machine"
  fi
fi
export ZANTO_MACHINE_ROOT
echo "Machine root: $ZANTO_MACHINE_ROOT"

simulator_answers() {
  # Exit code 3: no simulator answers on the root.
  local rc=0
  "$bin/zanto-modemsim-ctl" --root "$ZANTO_MACHINE_ROOT" presets >/dev/null 2>&1 || rc=$?
  [ "$rc" -ne 3 ]
}

if [ -z "${ZANTO_NO_SIMULATOR:-}" ]; then
  export ZANTO_DIAL_BACKEND=standin
fi
if [ -n "${ZANTO_NO_SIMULATOR:-}" ]; then
  :
elif simulator_answers; then
  echo "A modem simulator already runs on this root: using it (stop it with: $bin/zanto-modemsim-ctl --root $ZANTO_MACHINE_ROOT quit)"
  [ -n "${ZANTO_SIM_PRESET:-}" ] && echo "  (ZANTO_SIM_PRESET ignored; switch it with: $bin/zanto-modemsim-ctl --root $ZANTO_MACHINE_ROOT preset $ZANTO_SIM_PRESET)"
else
  # Returns once the modem is plugged in; the simulator goes on in the
  # background until the cleanup asks it to quit.
  "$bin/zanto-modemsim" --root "$ZANTO_MACHINE_ROOT" \
    ${ZANTO_SIM_PRESET:+--scenario-preset "$ZANTO_SIM_PRESET"}
  started_simulator=1
  echo "Modem simulator running; control it with: $bin/zanto-modemsim-ctl --root $ZANTO_MACHINE_ROOT help"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Everything private to this run (the display's access cookie, the VNC
  # password) lives in one owner-only folder, removed at the end.
  umask 077
  private_dir="$(mktemp -d "${TMPDIR:-/tmp}/zanto-run-XXXXXX")"
  export XAUTHORITY="$private_dir/Xauthority"
  : >"$XAUTHORITY"
  cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
  # The server takes every cookie of its -auth file; clients look theirs up
  # by display, which is known only once Xvfb has chosen a free one. Until
  # then the cookie sits under a name no display has. (The file must never
  # be left without it: a server that resets with an empty file lets anyone
  # in.)
  placeholder="zanto-run-placeholder/unix:0"
  xauth -q add "$placeholder" MIT-MAGIC-COOKIE-1 "$cookie"
  Xvfb -displayfd 3 -auth "$XAUTHORITY" -nolisten tcp -screen 0 1024x768x24 \
    3>"$private_dir/display" >"$private_dir/xvfb.log" 2>&1 &
  pids+=($!)
  number=""
  for _ in $(seq 100); do
    number="$(tr -dc 0-9 <"$private_dir/display")"
    [ -n "$number" ] && break
    kill -0 "${pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$number" ]; then
    echo "Xvfb did not start:" >&2
    cat "$private_dir/xvfb.log" >&2
    exit 1
  fi
  display=":$number"
  xauth -q add "$display" MIT-MAGIC-COOKIE-1 "$cookie"
  xauth -q remove "$placeholder"
  export DISPLAY="$display"
  echo "No desktop: Zanto runs on virtual display $display (access cookie in $XAUTHORITY)"

  if command -v x11vnc >/dev/null; then
    password="$(tr -dc 'A-Za-z0-9' </dev/urandom | head -c 8 || true)"
    printf '%s\n' "$password" >"$private_dir/vnc-password"
    x11vnc -display "$display" -auth "$XAUTHORITY" -passwdfile "$private_dir/vnc-password" \
      -localhost -forever -shared -quiet -autoport 5900 -flag "$private_dir/vnc-port" \
      >"$private_dir/x11vnc.log" 2>&1 &
    pids+=($!)
    port=""
    for _ in $(seq 100); do
      port="$(sed -n 's/^PORT=//p' "$private_dir/vnc-port" 2>/dev/null || true)"
      [ -n "$port" ] && break
      kill -0 "${pids[-1]}" 2>/dev/null || break
      sleep 0.1
    done
    if [ -n "$port" ]; then
      echo "View it with a VNC viewer on 127.0.0.1:$port, password: $password"
    else
      echo "x11vnc did not start (see nothing on VNC); the screenshot below still works" >&2
    fi
  fi
  shot="$ZANTO_BUILD_DIR/zanto-screen.png"
  ( while sleep 2; do import -display "$display" -window root "$shot.tmp.png" 2>/dev/null && mv "$shot.tmp.png" "$shot"; done ) &
  pids+=($!)
  echo "A screenshot of the virtual display is refreshed every 2 s in $shot"
fi

# In the background and waited for, so that a TERM or INT to this script
# runs the cleanup at once (bash defers traps while a foreground child runs).
"$bin/Zanto" "$@" &
pids+=($!)
status=0
wait "${pids[-1]}" || status=$?
exit "$status"
