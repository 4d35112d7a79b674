#!/usr/bin/env bash
# Makes the end-to-end record tests/golden/demo-run.txt anew from one run of
# the demo and, from the same run, the contact sheet docs/contact-sheet.png.
# For an intended change of what the demo shows or plays: run it, look at the
# sheet (and at frames of your own), and say in the commit why the record
# changed. The sheet needs ImageMagick's montage; without it the sheet is
# left as it was.
#
#   tests/golden/regenerate.sh            uses build/ (BUILD_DIR to change it)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
record="$root/tests/golden/demo-run.txt"
sheet="$root/docs/contact-sheet.png"

cmake --build "$build" -j "${JOBS:-8}" --target record_demo zwermvonk

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
# Seconds of virtual time: four moments of the opening, eight of the picture
# show, four of the zooms and four of the tunnel.
seconds=(5 14 30 42 50 56 60 66 72 80 88 94 97 99 101 102 110 125 140 146)
"$build/bin/record_demo" "$build/bin" "$record" "$frames" "${seconds[@]}"
echo "wrote $record"

if ! command -v montage > /dev/null; then
  echo "no montage (apt-get install imagemagick): $sheet left as it was" >&2
  exit 0
fi
# Each frame is labelled with the scene that had started by then.
tiles=()
for s in "${seconds[@]}"; do
  scene="$(awk -F'\t' -v t="$s" '
    $2 == "scene" && $4 == "start" && $1 <= t * 1e12 { name = $3 }
    END { gsub("-", " ", name); print name }' "$record")"
  tiles+=(-label "$scene ${s}s" "$frames/sheet_$s.png")
done
montage "${tiles[@]}" -tile 4x -geometry 320x200+4+8 -pointsize 14 \
  -background '#202020' -fill white -depth 8 "$sheet.partial.png"
mv "$sheet.partial.png" "$sheet"
echo "wrote $sheet"
