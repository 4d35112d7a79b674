#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Only packages that are missing are installed, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  clang libclang-rt-14-dev          # libFuzzer and the sanitizer runtimes
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev                       # live window and audio
  libpng-dev                        # frames and pictures
  libsndfile1-dev                   # WAV and FLAC
  libimagequant-dev                 # palette reduction in zwermgfx
  libfreetype-dev fonts-dejavu-core # text in the generated pictures
  sox                               # measuring rendered audio (sox stat) by hand
  clang-format                      # the formatting check in CI
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
