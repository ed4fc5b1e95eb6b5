#!/usr/bin/env bash
# Renders the committed PNG icons from the SVGs (needs rsvg-convert, package librsvg2-bin).
# The 16-pixel icon has a drawing of its own on that grid; every other size comes from the large
# drawing.
set -euo pipefail
cd "$(dirname "$0")"
id=org.zelvanor.Zelvanor
mkdir -p png
rsvg-convert -w 16 -h 16 "$id-16.svg" -o "png/16.png"
for size in 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$id.svg" -o "png/$size.png"
done
