#!/usr/bin/env bash
# Measures zwermplay's CPU time against two other module players, xmp and
# openmpt123, on real modules from Debian's game data packages. Every player
# renders each module once through to a 44.1 kHz 16-bit stereo WAV, at the
# peers' default interpolation and at their cheapest (xmp -i nearest,
# openmpt123 --filter 1). The runs are interleaved in rounds (each round runs
# every command once, the order turned round every other round) and paired by
# round: a ratio is the median over the rounds of zwermplay's CPU time (user +
# system, of the whole process) over the peer's in the same round. It prints
# each module's ratios, then their median over the modules.
#
# The modules are never part of the repository: the script downloads the
# packages below (apt-get download), checks them against the checksums here,
# and unpacks them (dpkg-deb -x) into a cache folder. It installs xmp and
# openmpt123 (apt-get) when they are missing. It is measured by hand, not part
# of the tests.
#
# Usage: scripts/bench-peers.sh [--rounds N] [--zwermplay BIN] [--before BIN] [--cache DIR]
#   --rounds N       rounds per module (default 9)
#   --zwermplay BIN  the zwermplay to measure (default build/bin/zwermplay)
#   --before BIN     another zwermplay (an earlier build) to measure beside it
#   --cache DIR      where the packages go (default ~/.cache/zwermvonk/bench-peers)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
rounds=9
zwermplay="$root/build/bin/zwermplay"
before=""
cache="${XDG_CACHE_HOME:-$HOME/.cache}/zwermvonk/bench-peers"

usage() {
  echo "usage: scripts/bench-peers.sh [--rounds N] [--zwermplay BIN] [--before BIN] [--cache DIR]" >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds=${2:?}; shift 2 ;;
    --zwermplay) zwermplay=${2:?}; shift 2 ;;
    --before) before=${2:?}; shift 2 ;;
    --cache) cache=${2:?}; shift 2 ;;
    *) usage ;;
  esac
done
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "bench-peers: --rounds takes a count, not '$rounds'" >&2; exit 2; }
for bin in "$zwermplay" ${before:+"$before"}; do
  [ -x "$bin" ] || { echo "bench-peers: $bin is not a program (make build first)" >&2; exit 2; }
done

# Package, version and the SHA-256 of its .deb.
packages=(
  "ironseed-data 0.3.6-5 670fbf63136e57ee94088349c999845cd00abf66849e1ed7c56c0d8008bbdf09"
  "tecnoballz-data 0.93.1-10 e65cefe2182a2d4f33b3dab39706b2258c79ec068996701e16a525e63570c522"
  "freedroid-data 1.0.2+cvs040112-7 4933efca95c93f5005bf66008c9a2a0f1909712bea87bb44efaf9d6ba4562b08"
  "circuslinux-data 1.0.3-34.1 0ebf20793f5fdfab35b05906b483d0b8b78bac543121154e89bfedfca09b6af0"
  "rockdodger 1.1.4-2 945099a15b141e5fa3c7523f5eace43eddf1426c141e91b9f9364a5ce8cf7021"
  "gemdropx 0.9-9 dc4e9c5c36f19b1907d6b448d6a0d78a693c981f8db856227e5f1564aaaa2bd4"
  "bugsquish 0.0.6-10 4604f79d430f07c9c61aff33efdc7c5f869ebc6492f39484fef5b123f0ef4523"
)
# The modules, as the packages install them: 4, 6 and 8 channels, long and short notes.
modules=(
  usr/share/games/ironseed/sound/VOID.MOD
  usr/share/games/ironseed/sound/COMBAT.MOD
  usr/share/games/ironseed/sound/INTRO1.MOD
  usr/share/games/tecnoballz/musics/tecnoballz.mod
  usr/share/games/tecnoballz/musics/in-game-music-1_reg.mod
  usr/share/games/freedroid/sound/dreamfish-sanxion.mod
  usr/share/games/freedroid/sound/AnarchyMenu1.mod
  usr/share/games/freedroid/sound/starpaws.mod
  usr/share/games/circuslinux/data/music/klovninarki.mod
  usr/share/games/circuslinux/data/music/kaupunki.mod
  usr/share/rockdodger/magic.mod
  usr/share/games/gemdropx/sounds/22drops.mod
  usr/share/games/bugsquish/music/adventures.mod
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
command -v xmp > /dev/null || missing+=(xmp)
command -v openmpt123 > /dev/null || missing+=(openmpt123)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

mkdir -p "$cache/debs" "$cache/tree"
for entry in "${packages[@]}"; do
  read -r name version sum <<< "$entry"
  stamp="$cache/tree/.$name-$version"
  [ -e "$stamp" ] && continue
  deb=("$cache/debs/${name}_${version/*:/}"_*.deb)
  if [ ! -e "${deb[0]}" ]; then
    echo "Downloading $name $version"
    (cd "$cache/debs" && apt-get download "$name=$version") ||
      { echo "bench-peers: cannot download $name $version (apt-get update, or a newer version in the script)" >&2; exit 1; }
    deb=("$cache/debs/${name}_${version/*:/}"_*.deb)
  fi
  if ! echo "$sum  ${deb[0]}" | sha256sum --check --status; then
    rm -f "${deb[0]}"
    echo "bench-peers: ${deb[0]} is not the package the checksum names; removed it" >&2
    exit 1
  fi
  dpkg-deb -x "${deb[0]}" "$cache/tree"
  touch "$stamp"
done

# The WAVs go to memory where it can, so the disk's speed is not measured.
parent=/dev/shm
[ -d "$parent" ] && [ -w "$parent" ] || parent="${TMPDIR:-/tmp}"
out=$(mktemp -d "$parent/bench-peers.XXXXXX")
trap 'rm -rf "$out"' EXIT

# The commands, each with a name; {} is the module and the WAV is OUT.wav.
names=(zwermplay)
commands=("$zwermplay --wav OUT.wav {}")
if [ -n "$before" ]; then
  names+=(before)
  commands+=("$before --wav OUT.wav {}")
fi
names+=(xmp xmp-nearest openmpt123 openmpt123-1tap)
commands+=(
  "xmp --norc -q -f 44100 -b 16 -o OUT.wav {}"
  "xmp --norc -q -f 44100 -b 16 -i nearest -o OUT.wav {}"
  "openmpt123 --batch -q --samplerate 44100 --channels 2 --no-float --force -o OUT.wav {}"
  "openmpt123 --batch -q --samplerate 44100 --channels 2 --no-float --filter 1 --force -o OUT.wav {}"
)

# Runs command i on a module; prints the CPU seconds (user + system) it took.
cpu_of() {
  local i=$1 module=$2 wav="$out/${names[$1]}.wav" line
  local -a words
  read -r -a words <<< "${commands[$i]}"
  words=("${words[@]//OUT.wav/$wav}")
  words=("${words[@]//\{\}/$module}")
  local TIMEFORMAT='%3U %3S'
  line=$({ time "${words[@]}" > /dev/null 2> "$out/stderr"; } 2>&1) ||
    { echo "bench-peers: ${names[$i]} failed on $module: $(head -c 300 "$out/stderr")" >&2; exit 1; }
  awk '{ printf "%.3f\n", $1 + $2 }' <<< "$line"
}

seconds_of_wav() { awk -v bytes="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", (bytes - 44) / 176400 }'; }

# The median of the numbers on standard input, one a line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "CPU time (user + system) of zwermplay against each command, the median of $rounds paired rounds;"
echo "the lengths are the seconds of music zwermplay and xmp wrote"
printf '%-28s %6s %7s %7s' module "zw ms" "zw s" "xmp s"
for ((i = 1; i < ${#names[@]}; i++)); do printf ' %16s' "/${names[$i]}"; done
printf '\n'
ratios="$out/ratios"
: > "$ratios"
for module in "${modules[@]}"; do
  path="$cache/tree/$module"
  samples="$out/samples"
  : > "$samples"
  for ((round = 0; round < rounds; round++)); do
    order=$(seq 0 $((${#names[@]} - 1)))
    [ $((round % 2)) -eq 1 ] && order=$(tac <<< "$order")
    for i in $order; do echo "$round $i $(cpu_of "$i" "$path")" >> "$samples"; done
  done
  own=$(awk '$2 == 0 { print $3 * 1000 }' "$samples" | median)
  printf '%-28s %6.0f %7s %7s' "$(basename "$module")" "$own" "$(seconds_of_wav "$out/zwermplay.wav")" \
    "$(seconds_of_wav "$out/xmp.wav")"
  row=""
  for ((i = 1; i < ${#names[@]}; i++)); do
    # Round by round: zwermplay's time over command i's.
    ratio=$(awk -v i="$i" '$2 == 0 { own[$1] = $3 } $2 == i { other[$1] = $3 }
                           END { for (r in own) if (other[r] > 0) print own[r] / other[r] }' "$samples" | median)
    printf ' %15.3fx' "$ratio"
    row+="$ratio "
  done
  printf '\n'
  echo "$row" >> "$ratios"
done
printf '%-51s' "median over the $(wc -l < "$ratios") modules"
for ((i = 1; i < ${#names[@]}; i++)); do
  printf ' %15.3fx' "$(awk -v i="$i" '{ print $i }' "$ratios" | median)"
done
printf '\n'
