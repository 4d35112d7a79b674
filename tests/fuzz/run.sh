#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, a few at a time, and reports the
# executions each reached. The targets come from a build configured with
# -DZV_FUZZ=ON (CC=clang CXX=clang++), by default build-fuzz/.
#
#   tests/fuzz/run.sh SECONDS [BUILD_DIR]
#
# Each target starts from its seed folder (tests/fuzz/NAME/) copied into a
# work folder, with NAME.dict when there is one, so the repository is never
# written to. A finding is kept as BUILD_DIR/fuzz-findings/NAME/crash-...
# (or leak-, timeout-, oom-); the script then exits 1. FUZZ_JOBS sets how many
# run at once (default: the processor count, at most 6).
set -euo pipefail

seconds=${1:?usage: tests/fuzz/run.sh SECONDS [BUILD_DIR]}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${2:-$here/../../build-fuzz}" && pwd)
jobs=${FUZZ_JOBS:-$(nproc)}
((jobs > 6)) && jobs=6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings="$build/fuzz-findings"

# A run sanitizers stop is a finding; leaks count too.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

run_target() {
  local name=$1
  local corpus="$work/$name/corpus"
  mkdir -p "$corpus" "$findings/$name"
  cp -r "$here/$name/." "$corpus/"
  local args=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1
              -artifact_prefix="$findings/$name/")
  [[ -f "$here/$name.dict" ]] && args+=(-dict="$here/$name.dict")
  local code=0
  "$build/bin/$name" "${args[@]}" "$corpus" >"$work/$name/log" 2>&1 || code=$?
  local executions rate
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name/log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$name/log")
  if ((code == 0)); then
    printf '%-16s %10s executions  %6s/s  ok\n' "$name" "${executions:-?}" "${rate:-?}"
  else
    printf '%-16s %10s executions  %6s/s  FINDING (exit %d), kept in %s\n' "$name" "${executions:-?}" \
      "${rate:-?}" "$code" "$findings/$name"
    grep -E 'ERROR|SUMMARY|runtime error' "$work/$name/log" | head -5
    return 1
  fi
}

targets=()
for source in "$here"/*_fuzz.cpp; do
  name=$(basename "$source" .cpp)
  [[ -x "$build/bin/$name" ]] || { echo "no $build/bin/$name: build with -DZV_FUZZ=ON first" >&2; exit 2; }
  targets+=("$name")
done

echo "fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"
failed=0
running=0
for name in "${targets[@]}"; do
  run_target "$name" &
  running=$((running + 1))
  if ((running >= jobs)); then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while ((running > 0)); do
  wait -n || failed=1
  running=$((running - 1))
done
exit "$failed"
