#!/usr/bin/env bash
# scripts/check-layers.sh on small trees: it passes includes that point down
# and names each one that points up, across, into the platform's private
# headers or past the system code's window on the PC.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

put() {  # put FILE INCLUDED...
  local file=$1
  shift
  mkdir -p "$work/$(dirname "$file")"
  : > "$work/$file"
  for included in "$@"; do echo "#include \"$included\"" >> "$work/$file"; done
}

# Includes that keep to the layers.
put platform/pc.cpp platform/pc.h platform/machine.h platform/private/bios.h
put player/gus/gus.cpp platform/pc.h player/song/song.h
put player/player.cpp player/engine/timer.h player/gus/gus.h
put demo/main_flow.cpp gfx/screen.h player/player.h platform/pc.h
put system/system_scope.cpp platform/machine.h demo/demo_state.h
put host/zwermplay/render.cpp system/system_scope.h player/song/module_format.h
put tools/composer/score.h player/song/module_format.h host/cli/program.h
put tools/zwermgfx/library.h gfx/picture_format.h host/files/output_file.h
put gfx/picture.h gfx/picture_format.h
put host/window/live_view.cpp host/sdl/live_audio.h host/common/card_audio.h
put host/zwermvonk/session.cpp host/window/live_view.h host/sdl/live_input.h system/system_scope.h
put host/web/web_session.cpp host/common/card_audio.h system/system_scope.h
put platform/glyphgen/main.cpp platform/code_page.h host/files/output_file.h
bash "$script" "$work" > "$work/out" || { cat "$work/out"; echo "a tree that keeps to the layers failed"; exit 1; }

# Each of these breaks them.
put gfx/screen.cpp player/player.h                      # across: graphics and the player
put player/gus/voice.cpp player/engine/engine_state.h   # up: the driver into the engine
put demo/sync.cpp player/engine/engine_state.h          # past the player's interface
put demo/scenes/tunnel.cpp platform/machine.h           # past the PC's window
put host/zwermvonk/session.cpp platform/private/bios.h  # the platform's own
put platform/vga.cpp gfx/palette.h                      # the platform into system code
put tools/zwermgfx/library.cpp gfx/picture.h            # past the picture format into the drawing
put host/web/page_bridge.cpp host/sdl/live_audio.h      # the page into SDL
put host/common/card_audio.cpp host/window/live_view.h  # the shared host into the window
put host/sdl/live_input.cpp host/zwermvonk/options.h    # a device into a program
put system/run.cpp host/common/card_audio.h             # below the host into it
put platform/glyphgen/font.cpp host/sdl/live_audio.h    # the glyph generator past the file door
put platform/text.cpp host/files/output_file.h          # the platform into the host
if bash "$script" "$work" > "$work/out" 2>&1; then
  cat "$work/out"
  echo "upward includes passed"
  exit 1
fi
for expected in \
  'gfx/screen.cpp:1: gfx includes "player/player.h" (player)' \
  'player/gus/voice.cpp:1: player-gus includes "player/engine/engine_state.h" (player-engine)' \
  'demo/sync.cpp:1: demo includes "player/engine/engine_state.h" (player-engine)' \
  'demo/scenes/tunnel.cpp:1: demo includes "platform/machine.h" (platform)' \
  'host/zwermvonk/session.cpp:1: host-programs includes "platform/private/bios.h" (platform-private)' \
  'platform/vga.cpp:1: platform includes "gfx/palette.h" (gfx)' \
  'tools/zwermgfx/library.cpp:1: tools includes "gfx/picture.h" (gfx)' \
  'host/web/page_bridge.cpp:1: host-web includes "host/sdl/live_audio.h" (host-sdl)' \
  'host/common/card_audio.cpp:1: host includes "host/window/live_view.h" (host-window)' \
  'host/sdl/live_input.cpp:1: host-sdl includes "host/zwermvonk/options.h" (host-programs)' \
  'system/run.cpp:1: system includes "host/common/card_audio.h" (host)' \
  'platform/glyphgen/font.cpp:1: glyphgen includes "host/sdl/live_audio.h" (host-sdl)' \
  'platform/text.cpp:1: platform includes "host/files/output_file.h" (host)'; do
  grep -qxF "$expected" "$work/out" || { cat "$work/out"; echo "missing: $expected"; exit 1; }
done
[ "$(grep -c ' includes ' "$work/out")" -eq 13 ] || { cat "$work/out"; echo "more than the thirteen were named"; exit 1; }
