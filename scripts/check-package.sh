#!/usr/bin/env bash
# Makes the Debian packages from a build and checks them: their contents and
# control fields, lintian (where installed; errors fail), and the programs
# run from an extracted copy (dpkg-deb -x) against the extracted simulator.
# Nothing is installed on the machine.
#
#   scripts/check-package.sh [BUILD_DIR]      (default: build/)
#
# ctest runs it as the test "package_check".
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$(cd "${1:-$source_dir/build}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/zanto-package-check.XXXXXX")"
pids=()

cleanup() {
  local status=$?
  # The simulator runs detached until told to quit; it removes its
  # registration on the way out, so the folder is taken away only after its
  # control socket is gone.
  if [ -x "$work/extracted/usr/bin/zanto-modemsim-ctl" ]; then
    "$work/extracted/usr/bin/zanto-modemsim-ctl" --root "$work/machine" quit >/dev/null 2>&1 || true
    for _ in $(seq 100); do
      [ -S "$work/machine/run/modemsim.sock" ] || break
      sleep 0.05
    done
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  for _ in 1 2 3 4 5; do
    rm -rf "$work" 2>/dev/null && break
    sleep 0.2
  done
  exit "$status"
}
trap cleanup EXIT

fail() {
  echo "check-package: FAILED: $*" >&2
  exit 1
}
step() { echo "check-package: $*"; }

# Waits (at most 30 s) until the command succeeds.
wait_for() {
  local tries=0
  until "$@" >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 300 ] || return 1
    sleep 0.1
  done
}

step "making the packages"
(cd "$build_dir" && cpack -B "$work/packages" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log" >&2; fail "cpack"; }
zanto_deb="$(ls "$work"/packages/zanto_*.deb)"
sim_deb="$(ls "$work"/packages/zanto-simulator_*.deb)"

step "contents"
contents() { dpkg-deb -c "$1" | awk '{print $6}' | sed 's|^\./|/|'; }
contents "$zanto_deb" >"$work/zanto.list"
contents "$sim_deb" >"$work/sim.list"
for path in \
  /usr/lib/zanto/Zanto /usr/lib/zanto/Brisel /usr/lib/zanto/Wexlar \
  /usr/lib/zanto/HSDPA.mdb /usr/lib/zanto/Zantologo.bmp /usr/lib/zanto/zanto-installed \
  /usr/lib/zanto/zanto-serial-bind \
  /usr/bin/Zanto /usr/bin/Brisel /usr/bin/Wexlar /usr/bin/zanto-devbridge /usr/bin/zanto-reg \
  /usr/bin/zanto-dial \
  /usr/lib/udev/rules.d/60-zanto-modem.rules /usr/lib/systemd/user/zanto-devbridge.service \
  /usr/share/applications/zanto.desktop /usr/share/icons/hicolor/48x48/apps/zanto.png \
  /usr/share/doc/zanto/copyright /usr/share/doc/zanto/changelog.gz; do
  grep -qxF "$path" "$work/zanto.list" || fail "zanto lacks $path"
done
for path in /usr/bin/zanto-modemsim /usr/bin/zanto-modemsim-ctl /usr/bin/zanto-console; do
  grep -qxF "$path" "$work/sim.list" || fail "zanto-simulator lacks $path"
  grep -qxF "$path" "$work/zanto.list" && fail "zanto holds the simulator's $path"
done
depends="$(dpkg-deb -f "$zanto_deb" Depends)"
for package in libqt6widgets6 libqt6gui6 libqt6core6 qt6-qpa-plugins libsqlite3-0 libudev1 \
  fonts-nanum; do
  grep -q "$package" <<<"$depends" || fail "zanto does not depend on $package: $depends"
done
grep -q ppp <<<"$(dpkg-deb -f "$zanto_deb" Recommends)" || fail "zanto does not recommend ppp"

if command -v lintian >/dev/null; then
  step "lintian"
  lintian_status=0
  lintian --fail-on error --suppress-tags no-manual-page "$zanto_deb" "$sim_deb" \
    >"$work/lintian.log" 2>&1 || lintian_status=$?
  grep -v 'root privileges' "$work/lintian.log" || true
  [ "$lintian_status" -eq 0 ] || fail "lintian reports errors"
else
  step "lintian is not installed: skipped"
fi

step "running the extracted programs"
extracted="$work/extracted"
dpkg-deb -x "$zanto_deb" "$extracted"
dpkg-deb -x "$sim_deb" "$extracted"
bin="$extracted/usr/bin"
export ZANTO_MACHINE_ROOT="$work/machine"
export XDG_DATA_HOME="$work/data"
export HOME="$work/home"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
reg() { "$bin/zanto-reg" "$@"; }

"$bin/zanto-modemsim" >"$work/modemsim.log" 2>&1 || { cat "$work/modemsim.log" >&2; fail "zanto-modemsim"; }
[ "$(reg query 'SYSTEM\CurrentControlSet\Services\vmusbser8832\Enum' Count)" = 3 ] ||
  fail "the simulator's modem is not registered"

# Zanto reaches its main window, working in the user's folder with a copy
# of the database; a second start hands over to it and ends.
"$bin/Zanto" >"$work/zanto.log" 2>&1 &
zanto_pid=$!
pids+=("$zanto_pid")
wait_for test -S "$ZANTO_MACHINE_ROOT/run/windows/Zanto USB Modem.sock" ||
  { cat "$work/zanto.log" >&2; fail "Zanto did not open its main window"; }
user_folder="$XDG_DATA_HOME/zanto/program"
[ -f "$user_folder/HSDPA.mdb" ] && [ ! -L "$user_folder/HSDPA.mdb" ] && [ -w "$user_folder/HSDPA.mdb" ] ||
  fail "no writable copy of the database in $user_folder"
cmp -s "$user_folder/HSDPA.mdb" "$extracted/usr/lib/zanto/HSDPA.mdb" || fail "the database copy differs"
grep -q "^dir=$user_folder/" "$ZANTO_MACHINE_ROOT/windows/HSDPA.INI" ||
  fail "the program folder recorded is not $user_folder/"
timeout 30 "$bin/Zanto" >/dev/null 2>&1 || fail "a second Zanto did not end"
kill -0 "$zanto_pid" 2>/dev/null || fail "Zanto ended when the second start handed over"
kill "$zanto_pid"
wait "$zanto_pid" 2>/dev/null || true

# Brisel opens the modem's AT port.
at_tty="$(readlink "$ZANTO_MACHINE_ROOT/dosdevices/com3")"
"$bin/Brisel" >"$work/brisel.log" 2>&1 &
brisel_pid=$!
pids+=("$brisel_pid")
holds_at_port() { ls -l "/proc/$brisel_pid/fd" 2>/dev/null | grep -qE -- "-> $at_tty\$"; }
wait_for holds_at_port || { cat "$work/brisel.log" >&2; fail "Brisel did not open the AT port $at_tty"; }
kill "$brisel_pid"
wait "$brisel_pid" 2>/dev/null || true

# Wexlar takes the driver's classes away and ends with 0.
"$bin/Wexlar" || fail "Wexlar ended with $?"
reg query 'SYSTEM\CurrentControlSet\Control\Class\{6F3B0487-7756-479C-A8D6-C34F9FBA84E3}' \
  >/dev/null 2>&1 && fail "Wexlar left the driver's class"

# The device bridge registers a modem of a sysfs tree in another root, and
# takes it off when it is told to end.
sysfs="$work/sys"
device="$sysfs/devices/usb1/1-2"
mkdir -p "$sysfs/bus/usb/devices" "$work/dev"
mkdir -p "$device"
printf '3f9c\n' >"$device/idVendor"
printf '8841\n' >"$device/idProduct"
for n in 0 1 2; do
  mkdir -p "$device/1-2:1.$n/ttyUSB$n/tty/ttyUSB$n"
  printf '0%s\n' "$n" >"$device/1-2:1.$n/bInterfaceNumber"
done
ln -s ../../../devices/usb1/1-2 "$sysfs/bus/usb/devices/1-2"
bridge_root="$work/bridge-machine"
list='SYSTEM\CurrentControlSet\Services\vmusbser8841\Enum'
"$bin/zanto-devbridge" --root "$bridge_root" --sysfs "$sysfs" --dev "$work/dev" \
  2>"$work/devbridge.log" &
bridge_pid=$!
pids+=("$bridge_pid")
count_is() { [ "$(reg --root "$bridge_root" query "$list" Count 2>/dev/null)" = "$1" ]; }
wait_for count_is 3 || { cat "$work/devbridge.log" >&2; fail "zanto-devbridge did not register"; }
[ "$(readlink "$bridge_root/dosdevices/com5")" = "$work/dev/ttyUSB2" ] ||
  fail "COM5 does not name the diagnostic tty"
kill "$bridge_pid"
wait "$bridge_pid" || fail "zanto-devbridge ended with $?"
count_is 0 || fail "zanto-devbridge left the modem registered"

step "passed"
