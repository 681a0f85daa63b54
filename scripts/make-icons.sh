#!/usr/bin/env bash
# Regenerates the bundle icons and the front end's logos from icons/lumaquill.svg (needs
# imagemagick and icnsutils).
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$(dirname "$0")/../icons"
convert -background none -density 96 lumaquill.svg -resize 1024x1024 -depth 8 "$tmp/logo1024.png"
for s in 32 128; do convert "$tmp/logo1024.png" -resize ${s}x${s} -depth 8 -define png:color-type=6 ${s}x${s}.png; done
convert "$tmp/logo1024.png" -resize 256x256 -depth 8 -define png:color-type=6 128x128@2x.png
for s in 16 32 48 128 256 512; do convert "$tmp/logo1024.png" -resize ${s}x${s} -depth 8 -define png:color-type=6 "$tmp"/icns_$s.png; done
rm -f icon.icns; png2icns icon.icns "$tmp"/icns_{16,32,48,128,256,512}.png >/dev/null
convert "$tmp/logo1024.png" -define icon:auto-resize=256,128,64,48,32,16 icon.ico
# The pages' logos at the sizes they are drawn (the header's 32 px, the about window's 40 px) and
# twice that, without colour chunks: the engine then decodes them as sRGB with no colour transform.
for s in 32 64 128; do
  convert "$tmp/logo1024.png" -resize ${s}x${s} -depth 8 -define png:color-type=6 -strip ../ui/public/lumaquill_logo_$s.png
done
