#!/usr/bin/env bash
# Sets up everything, builds, and runs every test (unit, integration, window).
# ZANTO_SANITIZE=address|thread runs the same under a sanitizer (own build dir).
# ZANTO_TEST_SCOPE=engine builds and runs everything but the windows (own
# build dir; what TSan is meant for). ZANTO_WERROR=1 fails on any warning.
set -euo pipefail
if [ -n "${ZANTO_SANITIZE:-}${ZANTO_TEST_SCOPE:-}" ]; then
  suffix="${ZANTO_SANITIZE:-normal}"
  [ "${ZANTO_TEST_SCOPE:-all}" = engine ] && suffix="$suffix-engine"
  export ZANTO_BUILD_DIR="${ZANTO_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-$suffix}"
fi
source "$(dirname "$0")/setup.sh"
cd "$ZANTO_BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
# ZANTO_CTEST_REPEAT (say until-pass:2) runs a failed test again: CI gives
# the sanitizer stages, whose slowdown stretches every wait, a second try.
ctest --output-on-failure -j2 --timeout 300 ${ZANTO_CTEST_REPEAT:+--repeat "$ZANTO_CTEST_REPEAT"}
