#!/usr/bin/env bash
# Redraws the pictures under assets/ (bitmaps, icons, the logo and
# assets.qrc) with tools/make_assets. Commit what changes.
#   scripts/make-assets.sh [--sheet contact-sheet.png]
# ZANTO_BUILD_DIR names the build folder (default: build/).
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${ZANTO_BUILD_DIR:-$source_dir/build}"

if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE="${ZANTO_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
fi
cmake --build "$build_dir" -j"$(nproc)" --target make_assets
"$build_dir/tools/make_assets" "$source_dir/assets" "$@"
echo "Pictures written to $source_dir/assets"
