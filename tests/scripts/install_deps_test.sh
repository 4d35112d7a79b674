#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get, npm, id
# and sleep: it waits while another process holds the package manager's lock,
# gives up after a few minutes of it, and fails at once on any other error;
# it installs the web test's npm packages only when their lock has changed;
# its demo profile (what `make demo` asks for) installs only what the demo
# needs, its full one (`make test`) everything.
set -euo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# dpkg-query: every package installed except scdoc (none with $NOTHING_INSTALLED).
cat > "$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
[ -n "${NOTHING_INSTALLED:-}" ] && exit 1
[ "${!#}" = scdoc ] && exit 1
printf 'install ok installed'
STUB
# apt-get: counts its calls; the first $LOCKED_CALLS fail on the lock, then
# $OTHER_ERROR (if set) fails it otherwise, else it succeeds.
cat > "$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
calls=$(( $(cat "$CALLS" 2>/dev/null || echo 0) + 1 ))
echo "$calls" > "$CALLS"
echo "$*" >> "$CALLS.args"
if [ "$calls" -le "$LOCKED_CALLS" ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [ -n "${OTHER_ERROR:-}" ]; then echo "E: $OTHER_ERROR" >&2; exit 100; fi
exit 0
STUB
# npm: counts its calls and makes node_modules, as `npm ci` does.
cat > "$work/bin/npm" <<'STUB'
#!/usr/bin/env bash
echo $(( $(cat "$NPM_CALLS" 2>/dev/null || echo 0) + 1 )) > "$NPM_CALLS"
mkdir -p node_modules
STUB
printf '#!/bin/sh\necho 0\n' > "$work/bin/id"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/sleep"
chmod +x "$work/bin/"*
# The web test's folder: only its lock file matters here.
mkdir "$work/web"
echo '{"lockfileVersion": 3}' > "$work/web/package-lock.json"
export ZV_WEB_TEST_DIR="$work/web" NPM_CALLS="$work/npm-calls"

failures=0
# run NAME LOCKED_CALLS OTHER_ERROR EXPECTED_STATUS EXPECTED_CALLS TEXT_IN_STDERR
run() {
  local name=$1 locked=$2 other=$3 want_status=$4 want_calls=$5 want_text=$6 status=0
  rm -f "$work/calls"
  PATH="$work/bin:$PATH" CALLS="$work/calls" LOCKED_CALLS=$locked OTHER_ERROR=$other \
    bash "$script" > "$work/out" 2> "$work/err" || status=$?
  local calls
  calls=$(cat "$work/calls" 2>/dev/null || echo 0)
  if [ "$status" -ne "$want_status" ] || [ "$calls" -ne "$want_calls" ] ||
     ! grep -qF -- "$want_text" "$work/err"; then
    echo "FAIL $name: status $status (want $want_status), apt-get calls $calls (want $want_calls)" >&2
    sed 's/^/  stderr: /' "$work/err" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# Two locked tries of update, then update and install.
run "waits for the lock" 2 "" 0 4 "locked by another process; waiting"
# 300 s in 5 s steps: 60 tries, then it gives up.
run "gives up after the wait" 1000 "" 1 60 "stayed locked for 300 s; giving up"
run "other errors fail at once" 0 "Unable to locate package scdoc" 1 1 "Unable to locate package"

# The first successful run above installed the npm packages; the same lock
# needs nothing more, a changed one installs again.
npm_calls() { cat "$NPM_CALLS" 2>/dev/null || echo 0; }
check_npm_calls() {
  local name=$1 want=$2 status=0
  PATH="$work/bin:$PATH" CALLS="$work/calls" LOCKED_CALLS=0 OTHER_ERROR="" bash "$script" > /dev/null 2>&1 ||
    status=$?
  if [ "$status" -ne 0 ] || [ "$(npm_calls)" -ne "$want" ]; then
    echo "FAIL $name: status $status, npm calls $(npm_calls) (want $want)" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
check_npm_calls "npm packages of an unchanged lock are kept" 1
echo '{"lockfileVersion": 3, "changed": true}' > "$work/web/package-lock.json"
check_npm_calls "a changed lock installs them again" 2

# The packages each profile asks apt-get to install, with nothing installed yet.
check_profile() {
  local name=$1 profile=$2 want_npm=$3 status=0
  shift 3
  rm -f "$work/calls" "$work/calls.args" "$NPM_CALLS"
  rm -rf "$work/web/node_modules"
  PATH="$work/bin:$PATH" CALLS="$work/calls" LOCKED_CALLS=0 OTHER_ERROR="" NOTHING_INSTALLED=1 \
    bash "$script" "$profile" > /dev/null 2> "$work/err" || status=$?
  local installed problems=""
  installed=" $(grep '^install ' "$work/calls.args" 2>/dev/null) "
  for expectation in "$@"; do
    case "$expectation" in
      !*) [[ "$installed" != *" ${expectation#!} "* ]] || problems+=" installs ${expectation#!}" ;;
      *) [[ "$installed" == *" $expectation "* ]] || problems+=" leaves out $expectation" ;;
    esac
  done
  [ "$(npm_calls)" -eq "$want_npm" ] || problems+=" npm calls $(npm_calls) (want $want_npm)"
  if [ "$status" -ne 0 ] || [ -n "$problems" ]; then
    echo "FAIL $name: status $status;$problems" >&2
    sed 's/^/  stderr: /' "$work/err" >&2
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
check_profile "the demo profile installs only what the demo needs" demo 0 \
  build-essential cmake libsdl2-dev libpng-dev libsndfile1-dev libimagequant-dev libfreetype-dev \
  fonts-dejavu-core xfonts-terminus libdeflate-dev ffmpeg '!libgtest-dev' '!scdoc' '!chromium' '!emscripten' '!clang' '!xvfb' '!lintian'
check_profile "the full profile installs everything" all 1 \
  build-essential libsdl2-dev ffmpeg libgtest-dev libbenchmark-dev scdoc chromium emscripten clang xvfb \
  xmp lintian dpkg-dev

status=0
bash "$script" everything > /dev/null 2> "$work/err" || status=$?
if [ "$status" -ne 2 ] || ! grep -qF "unknown profile 'everything' (demo or all)" "$work/err"; then
  echo "FAIL an unknown profile: status $status" >&2
  failures=$((failures + 1))
else
  echo "ok   an unknown profile is refused"
fi

# What make asks for: the demo profile and a build without tests for `make
# demo` in a fresh build folder, everything for `make test`.
root="$(dirname "$script")/.."
demo_plan=$(make -s -n -C "$root" demo BUILD_DIR="$work/fresh-build")
test_plan=$(make -s -n -C "$root" test BUILD_DIR="$work/fresh-build")
if [[ "$demo_plan" != *"install-deps.sh demo"* || "$demo_plan" != *"-DZV_TESTS=OFF"* ||
      "$demo_plan" == *"install-deps.sh all"* || "$test_plan" != *"install-deps.sh all"* ||
      "$test_plan" != *"-DZV_TESTS=ON"* ]]; then
  echo "FAIL make's profiles:" >&2
  printf '  demo: %s\n  test: %s\n' "$demo_plan" "$test_plan" >&2
  failures=$((failures + 1))
else
  echo "ok   make demo asks for the demo profile, make test for everything"
fi

[ "$failures" -eq 0 ]
