#!/usr/bin/env bash
# Holds the #include "..." lines of the sources to the layers. Each part may
# include only itself and the parts listed for it, all of them below it:
#
#   platform       the stand-in PC; platform/private/ is for the platform alone
#   pc             the PC as system code sees it: platform/pc.h and the headers it exports
#   module-format  the module file's layout (player/song/module_format.h), for all who read or write one
#   picture-format the picture library's layout (gfx/picture_format.h), likewise
#   gfx            system code: pc, picture-format
#   player-song    system code: pc, module-format
#   player-gus     system code: pc, player-song
#   player-engine  system code: pc, player-song, player-gus
#   player         system code: pc, player-song, player-gus, player-engine
#   demo           system code: pc, gfx, player, picture-format
#   system         the whole system on a machine: platform, pc, gfx, player, demo
#   host           the host's SDL-free parts: platform, pc, module-format, picture-format, player, demo, system
#   host-sdl       the computer's devices through SDL (host/sdl): host
#   host-window    the live window (host/window): host, host-sdl
#   host-programs  the desktop programs (host/zwermvonk, host/zwermplay): host, host-sdl, host-window
#   host-web       the page's host (host/web), which never sees SDL: host
#   tools          module-format, picture-format, host (its command lines)
#   glyphgen       the build-time program that draws the platform's glyphs
#                  (platform/glyphgen): platform, pc, host (its file door)
#
# Usage: check-layers.sh [SOURCE_ROOT]. Lists every include that breaks the
# layers and fails when there is one.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

pc_face=" platform/pc.h platform/interrupts.h platform/hardware.h "
module_format="player/song/module_format.h"
picture_format="gfx/picture_format.h"

layer_of() {
  local path=$1
  case "$path" in
    platform/private/*) echo platform-private ;;
    platform/glyphgen/*) echo glyphgen ;;
    platform/*) if [[ "$pc_face" == *" $path "* ]]; then echo pc; else echo platform; fi ;;
    "$module_format") echo module-format ;;
    "$picture_format") echo picture-format ;;
    gfx/*) echo gfx ;;
    player/song/*) echo player-song ;;
    player/gus/*) echo player-gus ;;
    player/engine/*) echo player-engine ;;
    player/*) echo player ;;
    demo/*) echo demo ;;
    system/*) echo system ;;
    host/sdl/*) echo host-sdl ;;
    host/window/*) echo host-window ;;
    host/zwermvonk/* | host/zwermplay/*) echo host-programs ;;
    host/web/*) echo host-web ;;
    host/*) echo host ;;
    tools/*) echo tools ;;
    *) echo unknown ;;
  esac
}

declare -A may_use=(
  [platform-private]="platform pc"
  [platform]="platform-private pc"
  [pc]=""
  [gfx]="pc picture-format"
  [module-format]=""
  [picture-format]=""
  [player-song]="pc module-format"
  [player-gus]="pc module-format player-song"
  [player-engine]="pc module-format player-song player-gus"
  [player]="pc module-format player-song player-gus player-engine"
  [demo]="pc gfx player picture-format"
  [system]="platform pc gfx player demo"
  [host]="platform pc module-format picture-format player demo system"
  [host-sdl]="platform pc module-format picture-format player demo system host"
  [host-window]="platform pc module-format picture-format player demo system host host-sdl"
  [host-programs]="platform pc module-format picture-format player demo system host host-sdl host-window"
  [host-web]="platform pc module-format picture-format player demo system host"
  [tools]="module-format picture-format host"
  [glyphgen]="platform pc host"
)

broken=0
while IFS= read -r file; do
  from=$(layer_of "$file")
  allowed=" $from ${may_use[$from]} "
  while IFS=: read -r line included; do
    to=$(layer_of "$included")
    if [[ "$allowed" != *" $to "* ]]; then
      echo "$file:$line: $from includes \"$included\" ($to)"
      broken=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/')
done < <(find platform gfx player demo system host tools -name '*.h' -o -name '*.cpp' 2>/dev/null | sort)

if [ "$broken" -ne 0 ]; then
  echo "includes that break the layers (see scripts/check-layers.sh)" >&2
  exit 1
fi
