#!/usr/bin/env bash
# Installs a build into a throwaway DESTDIR, as a packager would, and checks what lands there: every
# file of the desktop integration, the icons' sizes, and the two validators on the menu entry and
# the AppStream metadata. Usage: validate_install.sh BUILD_DIR APP_ID
set -euo pipefail

build=$1
app_id=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
share="$root/usr/share"

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=1
}

for file in \
  "$root/usr/bin/lumaquill" \
  "$share/applications/$app_id.desktop" \
  "$share/metainfo/$app_id.metainfo.xml" \
  "$share/icons/hicolor/scalable/apps/$app_id.svg" \
  "$share/man/man1/lumaquill.1.gz" \
  "$share/doc/lumaquill/copyright"; do
  [[ -f $file ]] || fail "not installed: ${file#"$root"}"
done
[[ -x $root/usr/bin/lumaquill ]] || fail "usr/bin/lumaquill is not executable"

# A PNG's width and height are the two big-endian words at bytes 16 to 23.
for size in 32 128 256; do
  icon="$share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  if [[ ! -f $icon ]]; then
    fail "not installed: ${icon#"$root"}"
    continue
  fi
  read -r width height < <(od -An -tu1 -j16 -N8 "$icon" |
    awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8 }')
  [[ "$width x $height" == "$size x $size" ]] || fail "${icon#"$root"} is $width x $height"
done

desktop-file-validate "$share/applications/$app_id.desktop" || fail "desktop-file-validate"
# A launcher's menu offers adding a word (the entry's only action).
grep -qx 'Actions=add-word;' "$share/applications/$app_id.desktop" &&
  grep -qx 'Exec=lumaquill --add-word' "$share/applications/$app_id.desktop" ||
  fail "the desktop entry has no \"Add a Word\" action"
# Without --no-net the validator would fetch the screenshots and the home page.
appstreamcli validate --no-net --pedantic "$share/metainfo/$app_id.metainfo.xml" || fail "appstreamcli validate"

exit "$failed"
