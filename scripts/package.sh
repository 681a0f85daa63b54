#!/usr/bin/env bash
# Builds the Debian package: a release build in build-package/ (the real account server and web
# site), packed by CPack into dist/lumaquill_<version>-1_<arch>.deb, then checked with lintian.
# Installs whatever is missing first. Install the result with: apt install ./dist/lumaquill_*.deb
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-package"
dist="$root/dist"

bash "$root/scripts/install-deps.sh" --package

# Debian's hardening flags (fortified functions, read-only relocations bound at start).
export DEB_BUILD_MAINT_OPTIONS=hardening=+bindnow
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --target lumaquill -- -j"$(nproc)"
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null

mkdir -p "$dist"
deb=$(find "$build/package" -maxdepth 1 -name '*.deb' -print -quit)
cp "$deb" "$dist/"
deb="$dist/$(basename "$deb")"
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends

# lintian's exit status is non-zero only for errors; warnings are listed for the reader.
lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "root privileges"
status=${PIPESTATUS[0]}
((status == 0)) || exit "$status"
echo "package: lintian found no errors"
