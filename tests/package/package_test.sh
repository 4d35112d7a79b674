#!/usr/bin/env bash
# make package's .deb, built from this build tree into a folder of its own:
# it holds the programs, the data, the man pages (gzipped), the desktop entry
# and the icon under /usr, depends on the libraries the programs link, and
# lintian finds no error in it. Nothing is installed.
# usage: package_test.sh BUILD_DIR
set -euo pipefail
build_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
debs=("$work"/zwermvonk_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL no zwermvonk_*.deb in what cpack made" >&2; ls -R "$work" >&2; exit 1; }
deb=${debs[0]}

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in \
  ./usr/bin/zwermvonk ./usr/bin/zwermplay ./usr/bin/zwermgfx ./usr/bin/zwermcompose ./usr/bin/zwermpicgen \
  ./usr/share/zwermvonk/kobaltje.mod ./usr/share/zwermvonk/kobaltje.gfx \
  ./usr/share/man/man1/zwermvonk.1.gz ./usr/share/man/man1/zwermplay.1.gz ./usr/share/man/man1/zwermgfx.1.gz \
  ./usr/share/man/man1/zwermcompose.1.gz ./usr/share/man/man1/zwermpicgen.1.gz \
  ./usr/share/man/man5/zwermscore.5.gz \
  ./usr/share/applications/zwermvonk.desktop ./usr/share/icons/hicolor/256x256/apps/zwermvonk.png \
  ./usr/share/doc/zwermvonk/copyright ./usr/share/doc/zwermvonk/changelog.gz; do
  grep -qxF "$path" <<< "$contents" || fail "the package lacks $path"
done
# Only the tree under /usr: nothing of the build or the tests.
if grep -vE '^\./usr/' <<< "$contents" | grep -vqxF './'; then
  fail "the package holds files outside /usr: $(grep -vE '^\./(usr/.*)?$' <<< "$contents" | tr '\n' ' ')"
fi
grep -qE '_tests$|/endurance$|/record_demo$' <<< "$contents" && fail "the package holds test programs"

# The desktop entry starts the installed demo with the installed icon.
dpkg-deb -x "$deb" "$work/tree"
entry="$work/tree/usr/share/applications/zwermvonk.desktop"
grep -qx 'Exec=zwermvonk' "$entry" || fail "the desktop entry does not start zwermvonk"
grep -qx 'Icon=zwermvonk' "$entry" || fail "the desktop entry does not name the icon"
zcat "$work/tree/usr/share/man/man1/zwermplay.1.gz" | grep -q '^\.SH KEYS' || fail "zwermplay.1.gz is no man page"

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libsdl2 libsndfile1 libpng16 libfreetype6 libimagequant; do
  [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = zwermvonk ] || fail "the package is not called zwermvonk"

if ! command -v lintian > /dev/null; then
  fail "lintian is not installed (scripts/install-deps.sh installs it)"
else
  lintian "$deb" > "$work/lintian" 2>&1 || true
  { grep -v 'running with root privileges' "$work/lintian" || true; } | sed 's/^/  lintian: /'
  grep -q '^E: ' "$work/lintian" && fail "lintian reports errors"
fi

[ "$failures" -eq 0 ] && echo "ok   $(basename "$deb"): its contents, its dependencies, and no lintian error"
exit "$failures"
