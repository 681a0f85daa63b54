#!/usr/bin/env bash
# Installs what building and running LumaQuill needs on Debian 12, and only what is missing: a
# second run changes nothing and takes a second or two.
#   --test     also what the tests need (scripts/test.sh)
#   --package  also what packing and checking the Debian package needs (scripts/package.sh)
#   --bench    also the benchmark library
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  # toolchain
  cmake ninja-build g++ pkgconf ca-certificates
  # libraries of the core and the shell
  qt6-base-dev qt6-webengine-dev qt6-webchannel-dev qtkeychain-qt6-dev libqt6webenginecore6-bin
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libicu-dev libsodium-dev
  # spoken words, at run time: speech-dispatcher, the desktop's speech service, with espeak-ng's
  # voices
  speech-dispatcher speech-dispatcher-espeak-ng
  # a virtual display, a session bus, a Secret Service and a notification server that draws on
  # the display, for runs without a desktop
  xvfb xauth dbus gnome-keyring notification-daemon libgl1-mesa-dri fonts-dejavu-core
)
test_packages=(
  # C++ tests and the fake account server
  libgtest-dev libgmock-dev libcpp-httplib-dev
  # the tools the end-to-end tests drive the display, the bus and the keyring with
  dbus-x11 libsecret-tools x11-utils xdotool imagemagick icnsutils
  python3 python3-dbus python3-gi python3-xlib
  # the installed files' validators and the package the tests unpack
  desktop-file-utils appstream dpkg-dev file
  # clang with libFuzzer and the sanitizer runtimes, for the sanitizer and fuzzing build of the
  # tests (scripts/sanitizer-build.sh, scripts/fuzz.sh)
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  # a real dictionary server and the tool that builds its test dictionary; xclip sets the
  # desktop's selection and clipboard for the add-a-word tests
  dictd dictfmt xclip
  # a sound server with a null sink to hear the speech tests through, its recorder, and sox to
  # measure what was heard
  pulseaudio pulseaudio-utils sox
  # the sync tests' real servers: Apache httpd with mod_dav (and htpasswd), and Syncthing
  apache2-bin apache2-utils syncthing iproute2
)
package_packages=(dpkg-dev file lintian)
npm_dirs=(ui)
for flag in "$@"; do
  case $flag in
    --test)
      packages+=("${test_packages[@]}")
      npm_dirs+=(tests/e2e tests/fsrs/oracle)
      ;;
    --package) packages+=("${package_packages[@]}") ;;
    --bench) packages+=(libbenchmark-dev) ;;
  esac
done
if ! command -v npm >/dev/null; then
  packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

# Only what is missing, without recommended extras; apt's own output goes to a log, and a few
# lines say what comes and from where.
if ((${#missing[@]})); then
  sudo=()
  if [[ $(id -u) != 0 ]]; then
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  log=$(mktemp --tmpdir lumaquill-install-deps.XXXXXX.log)
  apt_install=(apt-get install -y --no-install-recommends "${missing[@]}")
  apt_failed() {
    tail -n 30 "$log" >&2
    echo "install-deps: installing the Debian packages failed; apt's output is in $log" >&2
    exit 1
  }
  echo "install-deps: missing Debian packages: ${missing[*]}" | fold -s -w 100
  "${sudo[@]}" apt-get update >"$log" 2>&1 || apt_failed
  total=$("${sudo[@]}" "${apt_install[@]}" --simulate 2>>"$log" | grep -c '^Inst ' || true)
  echo "install-deps: installing them with what they need, $total packages in all (apt's output: $log)"
  "${sudo[@]}" "${apt_install[@]}" </dev/null >>"$log" 2>&1 || apt_failed
fi

# The front end's build tools need Node.js 20.19 or later; Debian 12's own is 18. When the
# system's is older, Node.js 22 and an npm of its own come from the npm registry (their `node` and
# `npm` packages) into build-tools/node, which the build puts first on PATH (cmake/BuildUi.cmake)
# and so does this script. Every npm step then runs under that Node.js: Debian's npm starts
# under Debian's node whatever PATH says, and an npm under Node.js 18 skips the packages meant
# for newer ones (the bundler's native part), which the build under Node.js 22 then misses.
node_tools="$root/build-tools/node"
node_bin="$node_tools/node_modules/.bin"
node_is_recent() {
  "$1" -e 'const [major, minor] = process.versions.node.split(".").map(Number);
           process.exit(major > 20 || (major === 20 && minor >= 19) ? 0 : 1)' 2>/dev/null
}
if ! node_is_recent node && ! { node_is_recent "$node_bin/node" && [[ -x $node_bin/npm ]]; }; then
  echo "install-deps: Node.js $(node --version) is older than the 20.19 the front end's build needs; installing Node.js 22 and npm 10 from the npm registry into build-tools/node"
  npm install --prefix "$node_tools" --no-save --no-audit --no-fund --loglevel=error node@22 npm@10 </dev/null >/dev/null
fi
if [[ -x $node_bin/node ]]; then
  export PATH="$node_bin:$PATH"
fi

# npm ci only where node_modules is missing, older than the lock file (npm stamps its own copy of
# the lock inside node_modules on every install) or installed under another Node.js (which may
# have skipped packages that this one needs).
node_version=$(node --version)
for dir in "${npm_dirs[@]}"; do
  lock="$root/$dir/package-lock.json"
  stamp="$root/$dir/node_modules/.package-lock.json"
  node_stamp="$root/$dir/node_modules/.installed-with-node"
  if [[ -f $lock && (! -f $stamp || $lock -nt $stamp || $(cat "$node_stamp" 2>/dev/null) != "$node_version") ]]; then
    echo "install-deps: npm ci in $dir (Node.js $node_version)"
    (cd "$root/$dir" && npm ci --no-audit --no-fund --loglevel=error </dev/null)
    echo "$node_version" >"$node_stamp"
  fi
done
