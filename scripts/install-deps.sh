#!/usr/bin/env bash
# Installs what building, running and testing LumaQuill needs on Debian 12, and only what is
# missing: a second run changes nothing and takes a second or two.
#   --bench   also the benchmark library
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  # toolchain
  cmake ninja-build g++ pkgconf ca-certificates
  # libraries of the core and the shell
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qtkeychain-qt6-dev libqt6webenginecore6-bin
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev
  # C++ tests and the fake account server
  libgtest-dev libgmock-dev libcpp-httplib-dev
  # a display, a session bus, a Secret Service and the tools the end-to-end tests drive them with
  xvfb xauth dbus dbus-x11 gnome-keyring libsecret-tools x11-utils xdotool imagemagick icnsutils
  python3 python3-dbus python3-gi python3-xlib libgl1-mesa-dri fonts-dejavu-core
)
# clang with libFuzzer and the sanitizer runtimes, for the sanitizer and fuzzing build of the tests
# (scripts/sanitizer-build.sh, scripts/fuzz.sh)
packages+=(clang-14 libfuzzer-14-dev libclang-rt-14-dev)
if [[ ${1:-} == --bench ]]; then
  packages+=(libbenchmark-dev)
fi
if ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  sudo=()
  if [[ $(id -u) != 0 ]]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq "${missing[@]}" </dev/null
fi

# npm ci only where node_modules is missing or older than the lock file (npm stamps its own
# copy of the lock inside node_modules on every install).
for dir in ui tests/e2e; do
  lock="$root/$dir/package-lock.json"
  stamp="$root/$dir/node_modules/.package-lock.json"
  if [[ -f $lock && (! -f $stamp || $lock -nt $stamp) ]]; then
    echo "install-deps: npm ci in $dir"
    (cd "$root/$dir" && npm ci --no-audit --no-fund --loglevel=error </dev/null)
  fi
done
