#!/usr/bin/env bash
# Prints Zanto's performance figures, each beside the reference it is
# judged by and the ratio of the two:
#   frame codec throughput          against the 11,520 B/s of a 115200-baud line
#   one status exchange             against the line time of its two frames
#   a log call that writes nothing  against the line time of one byte
#   the engine polling an idle modem: CPU against the 300 ms poll period,
#                                     wake-ups against the floor of three
#   the dial-up thread while connected: CPU per minute against a minute,
#                                     wake-ups per second against its two ticks
#   message codec throughput        against the line; listing a box and
#                                     searching contacts per row at 100,
#                                     1,000 and 10,000 rows against 100 rows
#   a full USIM synchronisation     against the line time of its frames
#   the whole GUI process (Zanto on the offscreen platform with the modem
#   simulator): start-up to the first status poll against the waits the
#   program imposes itself (1,000 ms of AT set-up, 300 ms before each
#   start-up item), CPU and wake-ups per poll for each thread, RSS against
#   the engine alone (zanto-console).
# Builds first (scripts/setup.sh). Takes about a minute; the machine's load
# shows in the CPU figures, less in the wake-ups.
#   scripts/perf-report.sh [SECONDS of GUI polling to measure, default 10]
set -euo pipefail
WINDOW="${1:-10}"
source "$(dirname "$0")/setup.sh" >/dev/null
bench="$ZANTO_BUILD_DIR/bench"
bin="$ZANTO_BUILD_DIR/bin"
LINE_BYTES_PER_S=11520
BYTE_LINE_NS=$(awk "BEGIN { printf \"%.0f\", 1e9 / $LINE_BYTES_PER_S }")

row() {  # figure, value, unit, reference, reference unit, ratio
  printf '  %-44s %12s %-6s  %12s %-8s  %10s\n' "$@"
}
ratio() { awk "BEGIN { r = $1 / $2; printf (r >= 100 ? \"%.0f\" : r >= 1 ? \"%.2f\" : \"%.4f\"), r }"; }
# The column named $2 of the benchmark CSV row whose name is $3, from file $1.
column() {
  awk -F, -v want="$2" -v row="$3" '
    NR == 1 { for (i = 1; i <= NF; i++) { h = $i; gsub(/"/, "", h); col[h] = i }; next }
    { n = $1; gsub(/"/, "", n); if (n == row) { print $(col[want]); exit } }' "$1"
}

tmp="$(mktemp -d)"
cleanup() {
  [ -n "${zanto_pid:-}" ] && kill "$zanto_pid" 2>/dev/null || true
  [ -n "${sim_pid:-}" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

echo "Zanto performance report ($(date '+%F %T'), load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
printf '  %-44s %12s %-6s  %12s %-8s  %10s\n' figure value "" reference "" ratio

echo "Frame codec (bench/link_bench: a packet framed and parsed back)"
"$bench/link_bench" --benchmark_filter=BM_BuildAndParse --benchmark_format=csv >"$tmp/codec.csv" 2>/dev/null
for size in 3 64 1605; do
  bps="$(column "$tmp/codec.csv" bytes_per_second "BM_BuildAndParse/$size")"
  row "build + parse, $size-byte packets" "$(awk "BEGIN { printf \"%.0f\", $bps / 1e6 }")" "MB/s" \
    "$LINE_BYTES_PER_S" "B/s line" "$(ratio "$bps" "$LINE_BYTES_PER_S")"
done

echo "Transaction (bench/link_roundtrip_bench: one status exchange with the simulator)"
"$bench/link_roundtrip_bench" --benchmark_format=csv >"$tmp/trip.csv" 2>/dev/null
median="$(column "$tmp/trip.csv" median_us "BM_StatusRoundTrip/repeats:5/manual_time_median")"
line="$(column "$tmp/trip.csv" line_time_us "BM_StatusRoundTrip/repeats:5/manual_time_median")"
row "round trip, median" "$(printf '%.0f' "$median")" "us" "$(printf '%.0f' "$line")" "us line" \
  "$(ratio "$median" "$line")"

echo "Message codec and stores (bench/messaging_bench)"
"$bench/messaging_bench" --benchmark_format=csv >"$tmp/msg.csv" 2>/dev/null
for name in EncodeGsm DecodeGsm EncodeUcs2 DecodeUcs2; do
  bps="$(column "$tmp/msg.csv" bytes_per_second "BM_$name")"
  row "$name" "$(awk "BEGIN { printf \"%.1f\", $bps / 1e6 }")" "MB/s" \
    "$LINE_BYTES_PER_S" "B/s line" "$(ratio "$bps" "$LINE_BYTES_PER_S")"
done
# The cost per row at 100 rows is the reference: flat means a ratio near 1.
for name in ListReceivedBox SearchContacts; do
  base="$(awk "BEGIN { printf \"%.1f\", $(column "$tmp/msg.csv" cpu_time "BM_$name/100") / 100 }")"
  for rows in 100 1000 10000; do
    per="$(awk "BEGIN { printf \"%.1f\", $(column "$tmp/msg.csv" cpu_time "BM_$name/$rows") / $rows }")"
    row "$name, $rows rows, per row" "$per" "ns" "$base" "ns @100" "$(ratio "$per" "$base")"
  done
done

echo "USIM synchronisation (bench/usim_sync_bench: 10 messages, 23 phone-book entries, simulator)"
"$bench/usim_sync_bench" --benchmark_format=csv >"$tmp/sync.csv" 2>/dev/null
name="BM_FullUsimSync/iterations:1/manual_time"
sync="$(column "$tmp/sync.csv" sync_ms "$name")"
line="$(column "$tmp/sync.csv" line_time_ms "$name")"
row "full synchronisation" "$(printf '%.0f' "$sync")" "ms" "$(printf '%.0f' "$line")" "ms line" \
  "$(ratio "$sync" "$line")"

echo "Log (bench/log_bench: one DebugLog call that writes nothing)"
"$bench/log_bench" --benchmark_format=csv >"$tmp/log.csv" 2>/dev/null
for name in ScreenHidden LevelMasked; do
  ns="$(column "$tmp/log.csv" cpu_time "BM_DebugLog$name")"
  row "debug screen hidden / level masked: $name" "$(printf '%.2f' "$ns")" "ns" "$BYTE_LINE_NS" \
    "ns/byte" "$(ratio "$ns" "$BYTE_LINE_NS")"
done

echo "Engine polling an idle modem (bench/worker_idle_bench, 10 s)"
"$bench/worker_idle_bench" --benchmark_format=csv >"$tmp/idle.csv" 2>/dev/null
idle_row="BM_WorkerIdlePolling/iterations:1/manual_time"
polls_per_s="$(column "$tmp/idle.csv" polls_per_s "$idle_row")"
engine_cpu="$(column "$tmp/idle.csv" engine_cpu_ms_per_min "$idle_row")"
cpu_per_poll="$(awk "BEGIN { printf \"%.3f\", $engine_cpu / 60 / $polls_per_s }")"
row "engine CPU per poll" "$cpu_per_poll" "ms" 300 "ms poll" "$(ratio "$cpu_per_poll" 300)"
worker="$(column "$tmp/idle.csv" worker_wakeups_per_poll "$idle_row")"
monitor="$(column "$tmp/idle.csv" monitor_wakeups_per_poll "$idle_row")"
preempted="$(column "$tmp/idle.csv" engine_preempted_per_poll "$idle_row")"
row "wake-ups per poll: worker" "$(printf '%.2f' "$worker")" "" 2 "floor" "$(ratio "$worker" 2)"
row "wake-ups per poll: serial monitor" "$(printf '%.2f' "$monitor")" "" 1 "floor" "$(ratio "$monitor" 1)"
row "wake-ups per poll: engine" "$(awk "BEGIN { printf \"%.2f\", $worker + $monitor }")" "" 3 \
  "floor" "$(ratio "$(awk "BEGIN { print $worker + $monitor }")" 3)"
row "  (time slices lost to other work per poll)" "$(printf '%.2f' "$preempted")" "" "" "" ""

echo "Dial-up thread while connected (bench/dialup_thread_bench, 2 x 20 s, in-memory line)"
"$bench/dialup_thread_bench" --benchmark_format=csv >"$tmp/dialup.csv" 2>/dev/null
dial_row="BM_DialUpThreadConnected/1/iterations:1/manual_time"
dial_cpu="$(column "$tmp/dialup.csv" cpu_ms_per_min "$dial_row")"
dial_wakeups="$(column "$tmp/dialup.csv" wakeups_per_s "$dial_row")"
dial_ticks="$(column "$tmp/dialup.csv" ticks_per_s "$dial_row")"
row "dial-up thread CPU per minute" "$(printf '%.2f' "$dial_cpu")" "ms" 60000 "ms/min" \
  "$(ratio "$dial_cpu" 60000)"
row "dial-up thread wake-ups per second" "$(printf '%.2f' "$dial_wakeups")" "" 2 "ticks" \
  "$(ratio "$dial_wakeups" 2)"
row "  (status ticks per second)" "$(printf '%.2f' "$dial_ticks")" "" 2 "ticks" \
  "$(ratio "$dial_ticks" 2)"
dial_per_tick="$(column "$tmp/dialup.csv" wakeups_per_tick "$dial_row")"
row "  wake-ups per tick (progress file replaced)" "$(printf '%.2f' "$dial_per_tick")" "" 1 "floor" \
  "$(ratio "$dial_per_tick" 1)"
idle_tick="$(column "$tmp/dialup.csv" wakeups_per_tick "BM_DialUpThreadConnected/0/iterations:1/manual_time")"
row "  wake-ups per tick (nothing received)" "$(printf '%.2f' "$idle_tick")" "" 1 "floor" \
  "$(ratio "$idle_tick" 1)"

echo "GUI process (Zanto, offscreen platform, simulated modem, ${WINDOW} s of polling)"
export ZANTO_MACHINE_ROOT="$tmp/root"
mkdir -p "$ZANTO_MACHINE_ROOT"
"$bin/zanto-modemsim" --root "$ZANTO_MACHINE_ROOT" --foreground --verbose >"$tmp/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 100); do
  [ -S "$ZANTO_MACHINE_ROOT/run/modemsim.sock" ] && break
  sleep 0.1
done
start_clock="$(date +%H:%M:%S.%3N)"
QT_QPA_PLATFORM=offscreen "$bin/Zanto" >"$tmp/zanto.log" 2>&1 &
zanto_pid=$!

# Seconds of the day from HH:MM:SS.mmm.
seconds_of() { awk -v t="$1" 'BEGIN { split(t, p, ":"); printf "%.3f", p[1] * 3600 + p[2] * 60 + p[3] }'; }
# The start-up ends with the clock read (CF 0014); the status request after
# it is the first poll. Requests closer than 150 ms belong to one item.
first_poll() {
  awk '/request CF 0014/ { clock = 1; next } clock && /request CF 0001/ { print $1; exit }' "$tmp/sim.log"
}
for _ in $(seq 300); do
  [ -n "$(first_poll)" ] && break
  sleep 0.1
done
first="$(first_poll)"
if [ -z "$first" ]; then
  echo "  Zanto did not reach the status poll; its output:"
  sed 's/^/    /' "$tmp/zanto.log"
  exit 1
fi
items="$(awk -v end="$first" '
  / request / {
    split($1, p, ":"); t = p[1] * 3600 + p[2] * 60 + p[3]
    if (last == "" || t - last > 0.15) items++
    last = t
    if ($1 == end) { print items; exit }
  }' "$tmp/sim.log")"
startup_ms="$(awk "BEGIN { printf \"%.0f\", ($(seconds_of "$first") - $(seconds_of "$start_clock")) * 1000 }")"
imposed_ms=$((1000 + 300 * items))
row "start-up to the first status poll" "$startup_ms" "ms" "$imposed_ms" "ms waits" \
  "$(ratio "$startup_ms" "$imposed_ms")"

sleep 2  # past the first polls
sample() {  # name voluntary nonvoluntary cpu_ns, per thread
  for task in /proc/"$zanto_pid"/task/*; do
    name="$(cat "$task/comm")"
    [ "${task##*/}" = "$zanto_pid" ] && name="GUI thread"
    printf '%s|%s|%s|%s\n' "$name" \
      "$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")" \
      "$(awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "$task/status")" \
      "$(cut -d' ' -f1 "$task/schedstat")"
  done 2>/dev/null
}
polls_now() { grep -c 'request CF 0001' "$tmp/sim.log" || true; }
sample >"$tmp/before"
polls_before="$(polls_now)"
sleep "$WINDOW"
sample >"$tmp/after"
polls="$(( $(polls_now) - polls_before ))"
rss_kb="$(awk '/^VmRSS/ { print $2 }' /proc/"$zanto_pid"/status)"
kill "$zanto_pid" 2>/dev/null || true
wait "$zanto_pid" 2>/dev/null || true
zanto_pid=""

# Threads of one name are summed (the thread pool's, say).
paste -d'|' "$tmp/before" "$tmp/after" | awk -F'|' -v polls="$polls" '
  { name = $1; vol[name] += $6 - $2; inv[name] += $7 - $3; cpu[name] += $8 - $4 }
  END {
    for (n in vol) {
      tv += vol[n]; ti += inv[n]; tc += cpu[n]
      printf "%s|%.2f|%.2f|%.3f\n", n, vol[n] / polls, inv[n] / polls, cpu[n] / 1e6 / polls
    }
    printf "whole process|%.2f|%.2f|%.3f\n", tv / polls, ti / polls, tc / 1e6 / polls
  }' | sort >"$tmp/threads"
# The floor of each thread: the worker's pacing wait and reply, the
# monitor's read, the GUI thread's clock line ticking once a second.
while IFS='|' read -r name vol inv cpu; do
  case "$name" in
    zanto-worker) floor=2 what=floor ;;
    zanto-monitor) floor=1 what=floor ;;
    "GUI thread") floor=0.30 what="clock" ;;
    "whole process") floor=3.30 what=floor ;;
    *) floor="" what="" ;;
  esac
  if [ -n "$floor" ]; then
    row "wake-ups per poll: $name" "$vol" "" "$floor" "$what" "$(ratio "$vol" "$floor")"
  else
    row "wake-ups per poll: $name" "$vol" "" "" "" ""
  fi
  row "  CPU per poll (preempted $inv times)" "$cpu" "ms" 300 "ms poll" "$(ratio "$cpu" 300)"
done <"$tmp/threads"
echo "  ($polls polls measured)"

# The engine alone for comparison: the text front end on the same modem.
"$bin/zanto-console" --seconds 6 >/dev/null 2>&1 &
console_pid=$!
sleep 5
console_kb="$(awk '/^VmRSS/ { print $2 }' /proc/"$console_pid"/status 2>/dev/null || echo 0)"
wait "$console_pid" 2>/dev/null || true
row "resident memory (RSS) of Zanto" "$((rss_kb / 1024))" "MiB" "$((console_kb / 1024))" \
  "MiB eng." "$(ratio "$rss_kb" "${console_kb:-1}")"

# The dial-up line stand-in against its line rate.
bash "$(dirname "$0")/dialup-line-perf.sh"
