#!/usr/bin/env bash
# Makes the end-to-end record tests/golden/demo-run.txt anew from one run of
# the demo and, from the same run, the contact sheet docs/contact-sheet.png;
# then, from the frames of the demo's first second, the start-up log zoomed
# docs/text-mode.png. For an intended change of what the demo shows or plays:
# run it, look at both pictures (and at frames of your own), and say in the
# commit why the record changed. The pictures need ImageMagick's montage and
# convert; without them they are left as they were.
#
#   tests/golden/regenerate.sh            uses build/ (BUILD_DIR to change it)
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${BUILD_DIR:-$root/build}"
record="$root/tests/golden/demo-run.txt"
sheet="$root/docs/contact-sheet.png"
text_zoom="$root/docs/text-mode.png"

cmake --build "$build" -j "${JOBS:-8}" --target record_demo zwermvonk

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
# Seconds of virtual time: four moments of the opening, eight of the picture
# show, four of the zooms and four of the tunnel.
seconds=(5 14 30 42 50 56 60 66 72 80 88 94 97 99 101 102 110 125 140 146)
"$build/bin/record_demo" "$build/bin" "$record" "$frames" "${seconds[@]}"
echo "wrote $record"

if ! command -v montage > /dev/null || ! command -v convert > /dev/null; then
  echo "no montage or convert (apt-get install imagemagick): $sheet and $text_zoom left as they were" >&2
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

# The start-up log as the text screen shows it: the frame on the screen when
# the opening sets its graphics mode (the last text frame), its top left 28
# columns by 6 rows, each dot a 4x4 block.
log_frame="$(awk -F'\t' '$2 == "mode" && $3 == "0x13" { print $5; exit }' "$record")"
mkdir "$frames/text"
status=0
"$build/bin/zwermvonk" --headless --fast --max-seconds 1 --frames "$frames/text" > /dev/null \
  2> "$frames/text.log" || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 124 ]; then # 124: --max-seconds ended it, as asked
  cat "$frames/text.log" >&2
  exit 1
fi
convert "$frames/text/$(printf 'frame_%06d.png' "$log_frame")" -crop 252x96+0+0 +repage -scale 400% \
  -strip "$text_zoom.partial.png"
mv "$text_zoom.partial.png" "$text_zoom"
echo "wrote $text_zoom"
