#!/usr/bin/env bash
# Regenerates virlane.ico (16 to 256 pixels) and virlane.png (256 pixels) from virlane.svg.
# Needs rsvg-convert (Debian package librsvg2-bin) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"

for outil in rsvg-convert convert; do
    command -v "$outil" >/dev/null || {
        echo "$outil est introuvable : apt-get install librsvg2-bin imagemagick" >&2
        exit 1
    }
done

temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT

tailles=(16 24 32 48 64 128 256)
images=()
for t in "${tailles[@]}"; do
    rsvg-convert -w "$t" -h "$t" virlane.svg -o "$temp/$t.png"
    images+=("$temp/$t.png")
done
convert "${images[@]}" virlane.ico
cp "$temp/256.png" virlane.png
echo "virlane.ico et virlane.png régénérés."
