#!/usr/bin/env bash
# Regenerates virlane.ico (16 to 256 pixels), virlane.png (256 pixels) and the icons of the
# desktop's theme, icones/virlane_N.png, from virlane.svg; the 16 and 24 pixel sizes come from
# virlane_16.svg and virlane_24.svg, drawn on their own pixel grid so that they stay readable.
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
mkdir -p icones
for t in "${tailles[@]}"; do
    source=virlane.svg
    [ -f "virlane_$t.svg" ] && source="virlane_$t.svg"
    rsvg-convert -w "$t" -h "$t" "$source" -o "$temp/$t.png"
    images+=("$temp/$t.png")
    # Plain PNG, no time stamp: the same source gives the same bytes.
    convert "$temp/$t.png" -define png:exclude-chunks=date,time -strip "icones/virlane_$t.png"
done
convert "${images[@]}" virlane.ico
cp icones/virlane_256.png virlane.png
echo "virlane.ico, virlane.png et icones/ régénérés."
