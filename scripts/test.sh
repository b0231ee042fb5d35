#!/usr/bin/env bash
# Sets up everything, builds, and runs every test (unit, integration, window).
# ZANTO_SANITIZE=address|thread runs the same under a sanitizer (own build dir).
set -euo pipefail
if [ -n "${ZANTO_SANITIZE:-}" ]; then
  export ZANTO_BUILD_DIR="${ZANTO_BUILD_DIR:-$(cd "$(dirname "$0")/.." && pwd)/build-$ZANTO_SANITIZE}"
fi
source "$(dirname "$0")/setup.sh"
cd "$ZANTO_BUILD_DIR"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure -j2 --timeout 300
