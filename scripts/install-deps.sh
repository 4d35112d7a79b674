#!/usr/bin/env bash
# Installs the Debian packages the project needs, and for the tests the web
# test's npm packages from its lock file. Only what is missing is installed,
# so a second run costs nothing.
#
#   scripts/install-deps.sh [all]   everything to build, test, package and run (make test, make build)
#   scripts/install-deps.sh demo    only what building and running the demo needs (make demo)
#
# When another apt or dpkg holds the package manager's lock (an unattended
# upgrade, another terminal), it waits for it, a few minutes at most.
set -euo pipefail

# Building the demo, its data and the other programs, and running it.
demo_packages=(
  build-essential cmake pkg-config
  libsdl2-dev                       # live window and audio
  libpng-dev                        # frames and pictures
  libdeflate-dev                    # the frames' fast compression
  libsndfile1-dev                   # WAV and FLAC
  libimagequant-dev                 # palette reduction in zwermgfx
  libfreetype-dev fonts-dejavu-core # text in the generated pictures; glyphs the text font lacks
  xfonts-terminus                   # the text mode's glyphs: the bold 8x16 Terminus Font
  ffmpeg                            # --record, and the recording made without a display or sound
)
# The tests, the man pages, the packages, CI and the web page, on top.
test_packages=(
  git
  clang libclang-rt-14-dev          # libFuzzer and the sanitizer runtimes
  libgtest-dev libgmock-dev libbenchmark-dev
  scdoc                             # the man pages
  sox                               # measuring rendered audio (sox stat) by hand
  xmp openmpt123                    # the common players our song must play right in (a test)
  clang-format                      # the formatting check in CI
  xvfb openbox                      # the window test: an X display of its own with a window manager
  xdotool imagemagick x11-utils     # ... its keys, its screenshots (import) and xprop
  emscripten                        # the web build
  chromium chromium-driver          # the web page's test, in headless Chromium
  dpkg-dev lintian                  # make package: the .deb's library dependencies, and its check
)

profile="${1:-all}"
case "$profile" in
  demo) packages=("${demo_packages[@]}") ;;
  all)
    packages=("${demo_packages[@]}" "${test_packages[@]}")
    # npm comes with some builds of nodejs and conflicts with Debian's npm package there.
    command -v npm > /dev/null || packages+=(npm)
    ;;
  *)
    echo "install-deps: unknown profile '$profile' (demo or all)" >&2
    exit 2
    ;;
esac
# ZV_WEB_TEST_DIR: another folder with the web test's package.json and lock (for tests).
web_test_dir="${ZV_WEB_TEST_DIR:-$(cd "$(dirname "$0")/.." && pwd)/tests/web}"

lock_wait_seconds=300
lock_poll_seconds=5

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# The web test's packages, as its lock file pins them; a copy of the lock
# marks what node_modules holds.
install_web_test_packages() {
  [ "$profile" = all ] || return 0
  local stamp="$web_test_dir/node_modules/.installed-package-lock.json"
  cmp -s "$web_test_dir/package-lock.json" "$stamp" && return 0
  echo "Installing the web test's npm packages"
  (cd "$web_test_dir" && npm ci --no-audit --no-fund)
  cp "$web_test_dir/package-lock.json" "$stamp"
}

if [ ${#missing[@]} -eq 0 ]; then
  install_web_test_packages
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

# Runs apt-get, trying again every few seconds while its failure was only a
# lock that another process holds (dpkg's, or the package lists' that
# `apt-get update` takes), until lock_wait_seconds have passed.
apt_log=$(mktemp)
trap 'rm -f "$apt_log"' EXIT
apt_get() {
  local attempts=$((lock_wait_seconds / lock_poll_seconds))
  local status
  while true; do
    status=0
    "${sudo_cmd[@]}" apt-get "$@" 2> "$apt_log" || status=$?
    cat "$apt_log" >&2
    [ "$status" -ne 0 ] || return 0
    if ! grep -qE "Could not get lock|Unable to acquire|Unable to lock" "$apt_log"; then
      return 1
    fi
    attempts=$((attempts - 1))
    if [ "$attempts" -le 0 ]; then
      echo "install-deps: the package manager stayed locked for ${lock_wait_seconds} s; giving up" >&2
      return 1
    fi
    echo "install-deps: the package manager is locked by another process; waiting" >&2
    sleep "$lock_poll_seconds"
  done
}

echo "Installing: ${missing[*]}"
apt_get update -q
apt_get install -y -q --no-install-recommends "${missing[@]}"
install_web_test_packages
