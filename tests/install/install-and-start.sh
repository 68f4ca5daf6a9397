#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed game headless from a
# folder that is neither the build nor the source tree: it must find its assets in the prefix.
#   tests/install/install-and-start.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install-and-start: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/stagestrike share/stagestrike/Scenes/SceneList.json \
            share/applications/stagestrike.desktop \
            share/icons/hicolor/16x16/apps/stagestrike.png \
            share/icons/hicolor/256x256/apps/stagestrike.png; do
  [ -e "$prefix/$file" ] || fail "the install lacks $file"
done
[ ! -e "$prefix/bin/stagestrike-assets" ] || fail "the build tree's marker was installed"
grep -q '^Exec=stagestrike$' "$prefix/share/applications/stagestrike.desktop" ||
  fail "the desktop entry does not start stagestrike"

cd /
version=$("$prefix/bin/stagestrike" --version)
[[ "$version" =~ ^stagestrike\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"

run() {
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$prefix/bin/stagestrike" --headless \
    --frames 30 --fixed-dt 0.02 --resolution 135x240 --data-dir "$prefix/data" 2>/dev/null
}
run || fail "the installed game did not start (status $?)"
head -n 1 "$prefix/data/log.txt" | grep -q "Stagestrike ${version#stagestrike } starting" ||
  fail "the log does not open with the version"
grep -q "assets in $prefix/share/stagestrike" "$prefix/data/log.txt" ||
  fail "the installed game did not read the installed assets"

# Without its assets the installed game must not fall back on the tree it was built in.
mv "$prefix/share/stagestrike" "$prefix/share/elsewhere"
if run; then fail "the game started without its installed assets"; fi
echo "install-and-start: installed and started from $prefix"
