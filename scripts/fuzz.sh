#!/usr/bin/env bash
# Builds the fuzz targets with clang (ASan + UBSan + libFuzzer) in
# build-fuzz/ and runs each for the given number of seconds (default 60),
# one after the other, starting from its corpus in fuzz/corpus/<target>/.
# New inputs land in build-fuzz/fuzz-work/<target>/ (the tree's corpus stays
# small); an input that breaks a property is saved there as crash-* and the
# script ends with status 1 after listing it.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail

SECONDS_PER_TARGET="${1:-60}"
shift || true
SOURCE_DIR="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${ZANTO_FUZZ_BUILD_DIR:-$SOURCE_DIR/build-fuzz}"
TARGETS=("$@")
if [ ${#TARGETS[@]} -eq 0 ]; then
  TARGETS=($(cd "$SOURCE_DIR/fuzz/corpus" && ls))
fi

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR="$SOURCE_DIR"
cmake -S "$SOURCE_DIR" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DZANTO_FUZZ=ON -DZANTO_BUILD_GUI=OFF \
  -DZANTO_BUILD_TESTS=OFF -DZANTO_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target $(printf '%s_fuzz ' "${TARGETS[@]}")

status=0
printf '%-22s %12s %10s %8s  %s\n' target execs exec/s corpus findings
for target in "${TARGETS[@]}"; do
  work="$BUILD_DIR/fuzz-work/$target"
  mkdir -p "$work/corpus" "$work/artifacts"
  rm -f "$work/artifacts/"*
  log="$work/last-run.log"
  # -fork would use more cores; the machine is shared, one process at a time.
  if "$BUILD_DIR/fuzz/${target}_fuzz" "$work/corpus" "$SOURCE_DIR/fuzz/corpus/$target" \
      -max_total_time="$SECONDS_PER_TARGET" -print_final_stats=1 -timeout=10 \
      -rss_limit_mb=2048 -artifact_prefix="$work/artifacts/" >"$log" 2>&1; then
    findings="none"
  else
    findings="$(ls "$work/artifacts" | tr '\n' ' ')"
    status=1
  fi
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  rate="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)"
  corpus="$(ls "$work/corpus" | wc -l)"
  printf '%-22s %12s %10s %8s  %s\n' "$target" "${execs:-?}" "${rate:-?}" "$corpus" "$findings"
done
if [ "$status" -ne 0 ]; then
  echo "Findings are in $BUILD_DIR/fuzz-work/<target>/artifacts/; the run logs beside them."
  echo "Reproduce one: $BUILD_DIR/fuzz/<target>_fuzz <file>; keep it as a regression in fuzz/corpus/<target>/."
fi
exit "$status"
