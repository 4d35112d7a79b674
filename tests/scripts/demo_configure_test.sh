#!/usr/bin/env bash
# The build make demo configures on a fresh machine (-DZV_TESTS=OFF) asks for
# none of the tests' packages: it never looks for GoogleTest, Google
# Benchmark or node, and it has the demo's target but no test program.
# usage: demo_configure_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source_dir" -B "$work/build" -DZV_TESTS=OFF > "$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; exit 1; }
failures=0
for looked_for in GTest benchmark node; do
  if grep -qi "$looked_for" "$work/configure.log"; then
    echo "FAIL the demo's configure looks for $looked_for:" >&2
    grep -i "$looked_for" "$work/configure.log" | sed 's/^/  /' >&2
    failures=$((failures + 1))
  fi
done
targets=$(cmake --build "$work/build" --target help)
grep -qx '\.\.\. zv_demo_ready' <<< "$targets" || { echo "FAIL no zv_demo_ready target" >&2; failures=$((failures + 1)); }
if grep -q '_tests$' <<< "$targets"; then
  echo "FAIL the demo's build has test programs: $(grep '_tests$' <<< "$targets" | tr '\n' ' ')" >&2
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "ok   the demo's build asks for no test package and builds no test"
exit "$failures"
