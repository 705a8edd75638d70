#!/usr/bin/env bash
# installed_game.sh install|package BUILD_DIR
# Puts the game into a scratch root (cmake --install with DESTDIR, or the .deb unpacked),
# checks every installed piece, and plays level 1 headless from there with a save folder
# of its own. Exit 77 means skipped.
set -euo pipefail
mode=$1
build=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

case "$mode" in
  install)
    DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
    ;;
  package)
    command -v dpkg-deb >/dev/null || { echo "dpkg-deb missing: skipped"; exit 77; }
    (cd "$root" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$root/pkg" >/dev/null)
    deb=$(ls "$root"/pkg/dayfall_*.deb 2>/dev/null | head -1)
    [ -n "$deb" ] || fail "cpack made no .deb"
    depends=$(dpkg-deb -f "$deb" Depends)
    for lib in libsdl2-2.0-0 libepoxy0 libbullet3.24 libopenal1 librecast1; do
      [[ "$depends" == *"$lib"* ]] || fail "package does not depend on $lib: $depends"
    done
    dpkg-deb -x "$deb" "$root"
    ;;
  *) fail "unknown mode $mode" ;;
esac

usr="$root/usr"
for f in bin/dayfall share/dayfall/scenes/Splash.json share/dayfall/audio/sounds.json \
         share/dayfall/audio/bank.dfsb share/applications/dayfall.desktop share/man/man6/dayfall.6; do
  [ -e "$usr/$f" ] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256 512; do
  [ -s "$usr/share/icons/hicolor/${size}x${size}/apps/dayfall.png" ] || fail "missing ${size}px icon"
done
[ ! -e "$usr/share/dayfall/anim/authoring" ] || fail "authoring sources were installed"

"$usr/bin/dayfall" --version | grep -Eq "^dayfall [0-9]+\.[0-9]+\.[0-9]+ \(revision ([0-9a-f]{7,}(-modified)?|unknown)\)$" || fail "--version does not name the version and revision"

# A level from the installed content, saving under the chosen folder.
save="$root/save"
"$usr/bin/dayfall" --headless --fixed-dt --level 1 --seconds 4 --save-dir "$save" ||
  fail "the installed game did not run a level"
[ -s "$save/prefs.json" ] || fail "no save record under $save"
grep -q '"All"' "$save/prefs.json" || fail "the save record lacks its record"

# It reads its own copy (the tree's is whole): spoil the installed splash scene and the
# game must stop on it.
echo "{ broken" > "$usr/share/dayfall/scenes/Splash.json"
if out=$("$usr/bin/dayfall" --headless --frames 5 --save-dir "$save" 2>&1); then
  fail "a broken installed scene did not stop the game"
fi
[[ "$out" == *"Splash.json"* ]] || fail "the game did not read its installed content: $out"
echo "ok: $mode"
