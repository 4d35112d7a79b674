#!/usr/bin/env bash
# What the programs leave in the repository's root when run from there (the
# recording the demo makes without a display or a sound device, the window's
# F12 screenshots) is ignored by git; the sources stay tracked. Outside a git work tree there is nothing to test.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
if ! git -C "$root" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  echo "not a git work tree: nothing to check"
  exit 0
fi
failures=0
for path in zwermvonk.mp4 zwermvonk-2.mp4 zwermvonk-17.mp4 zwermvonk-000123.png zwermvonk-000123-2.png; do
  if ! git -C "$root" check-ignore -q --no-index "$path"; then
    echo "FAIL $path is not ignored" >&2
    failures=$((failures + 1))
  fi
done
for path in README.md docs/screenshot.png packaging/zwermvonk.png data/zwermvonk.mp4 zwermvonk-notes.mp4; do
  if git -C "$root" check-ignore -q --no-index "$path"; then
    echo "FAIL $path is ignored" >&2
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] && echo "ok   the recordings and screenshots are ignored, the sources are not"
exit "$failures"
