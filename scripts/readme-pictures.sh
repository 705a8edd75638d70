#!/usr/bin/env bash
# Regenerates the README's pictures from the real game (off-screen driver, fixed step).
#   scripts/readme-pictures.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
game="$build/src/app/dayfall"
[ -x "$game" ] || { echo "no game at $game: build first (./test or ./run)" >&2; exit 1; }
out=docs/pictures
mkdir -p "$out"
save=$(mktemp -d)
trap 'rm -rf "$save"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null

# A player six days in: the whole menu shows from the fifth day (the first two go straight to
# a level).
progressed_save() {
  printf '{"All": {"t": "s", "v": "{\\"levelInd\\":6,\\"coinCount\\":2400}"}}\n' >"$save/prefs.json"
}

shot() {  # name, then the game's flags
  local name=$1
  shift
  "$game" --data data --save-dir "$save" --fixed-dt --seed 7 --size 960x540 --screenshot "$out/$name.png" "$@" \
    >/dev/null
  echo "$out/$name.png"
}

progressed_save
shot menu --frames 240
shot weapons --press Play --frames 300
rm -rf "${save:?}"/*
shot day-street --level 1 --autoplay --frames 600
shot night-rain --level 2 --autoplay --frames 700
shot winter-yard --level 3 --autoplay --frames 700
