#!/usr/bin/env bash
# The dial-up line stand-in's throughput against the line rate: zanto-dial
# holds a connection to the modem simulator at each rate for a few seconds;
# the bytes it echoed back per second are set against the rate the simulator
# streams at, and its CPU against the same wall time. Prints rows in the
# layout of scripts/perf-report.sh (which runs it); alone:
#   scripts/dialup-line-perf.sh [SECONDS per rate, default 3]
# Needs a build (scripts/setup.sh).
set -euo pipefail
SECONDS_PER_RATE="${1:-3}"
ZANTO_BUILD_DIR="${ZANTO_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build}"
bin="$ZANTO_BUILD_DIR/bin"
# 16 KiB/s (the simulator's default), 128 KiB/s, and HSDPA's 7.2 Mbit/s.
RATES=(16384 131072 900000)
ENTRY="Ondrel NetWork"

row() { printf '  %-44s %12s %-6s  %12s %-8s  %10s\n' "$@"; }
ratio() { awk "BEGIN { r = $1 / $2; printf (r >= 100 ? \"%.0f\" : r >= 1 ? \"%.2f\" : \"%.4f\"), r }"; }

tmp="$(mktemp -d)"
root="$tmp/root"
cleanup() {
  [ -n "${dial_pid:-}" ] && kill "$dial_pid" 2>/dev/null || true
  "$bin/zanto-modemsim-ctl" --root "$root" quit >/dev/null 2>&1 || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

ctl() { "$bin/zanto-modemsim-ctl" --root "$root" "$@"; }
# The bytes the simulator got back in this call: counted and echoed by zanto-dial.
received() { ctl dialup | awk '/^received / { print $2 }'; }
cpu_ticks() { awk '{ print $14 + $15 }' /proc/"$1"/stat; }

echo "Dial-up line stand-in (zanto-dial with the simulated modem, ${SECONDS_PER_RATE} s per rate)"
"$bin/zanto-modemsim" --root "$root" >/dev/null
hz="$(getconf CLK_TCK)"
for rate in "${RATES[@]}"; do
  ctl set dialup.rate "$rate" >/dev/null
  "$bin/zanto-dial" --root "$root" --backend standin dial "$ENTRY" --create >"$tmp/dial.out" 2>&1 &
  dial_pid=$!
  for _ in $(seq 100); do
    grep -q "connected handle" "$tmp/dial.out" && break
    sleep 0.1
  done
  if ! grep -q "connected handle" "$tmp/dial.out"; then
    echo "  zanto-dial did not connect; its output:"
    sed 's/^/    /' "$tmp/dial.out"
    exit 1
  fi
  sleep 0.5
  r0="$(received)"; c0="$(cpu_ticks "$dial_pid")"; t0="$(date +%s.%N)"
  sleep "$SECONDS_PER_RATE"
  r1="$(received)"; c1="$(cpu_ticks "$dial_pid")"; t1="$(date +%s.%N)"
  bps="$(awk "BEGIN { printf \"%.0f\", ($r1 - $r0) / ($t1 - $t0) }")"
  cpu_ms_per_s="$(awk "BEGIN { printf \"%.1f\", ($c1 - $c0) * 1000 / $hz / ($t1 - $t0) }")"
  row "received and echoed at $rate B/s" "$bps" "B/s" "$rate" "B/s line" "$(ratio "$bps" "$rate")"
  row "  CPU of zanto-dial per second" "$cpu_ms_per_s" "ms" 1000 "ms" "$(ratio "$cpu_ms_per_s" 1000)"
  kill -INT "$dial_pid"
  wait "$dial_pid" 2>/dev/null || true
  dial_pid=""
done
