#!/usr/bin/env bash
# Installs what the build needs (Debian 12) when something is missing, then
# configures and builds into build/. Sourced by run.sh and test.sh.
set -euo pipefail

ZANTO_SOURCE_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
ZANTO_BUILD_DIR="${ZANTO_BUILD_DIR:-$ZANTO_SOURCE_DIR/build}"

ZANTO_PACKAGES=(
  g++ cmake make pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
  libsqlite3-dev libudev-dev libsystemd-dev dbus-daemon
  dpkg-dev file lintian
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11vnc x11-apps imagemagick
  fonts-nanum fonts-liberation fonts-dejavu-core
)

zanto_install_missing() {
  local missing=()
  for pkg in "$@"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ZANTO_WERROR=1 turns warnings into errors (CI); ZANTO_TEST_SCOPE=engine
# builds without the windows (no Qt programs, no window tests).
zanto_build() {
  local type="${ZANTO_BUILD_TYPE:-RelWithDebInfo}"
  # ccache keeps rebuilds of other checkouts and sanitizer folders cheap.
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$ZANTO_SOURCE_DIR"
  # Objects with debug information are otherwise keyed by their build
  # folder too, and every fresh clone (CI's included) would miss the cache.
  export CCACHE_NOHASHDIR=1
  local werror=OFF gui=ON bench=ON
  [ "${ZANTO_WERROR:-0}" = 1 ] && werror=ON
  [ "${ZANTO_TEST_SCOPE:-all}" = engine ] && gui=OFF
  # Benchmarks measure the normal build; sanitizer folders only test.
  [ -n "${ZANTO_SANITIZE:-}" ] && bench=OFF
  # Every option is passed each time: the cache follows the environment.
  cmake -S "$ZANTO_SOURCE_DIR" -B "$ZANTO_BUILD_DIR" -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" \
    -DZANTO_SANITIZE="${ZANTO_SANITIZE:-}" -DZANTO_WERROR="$werror" -DZANTO_BUILD_GUI="$gui" \
    -DZANTO_BUILD_BENCH="$bench" \
    >/dev/null
  cmake --build "$ZANTO_BUILD_DIR" -j"$(nproc)"
}

zanto_install_missing "${ZANTO_PACKAGES[@]}"
zanto_build
