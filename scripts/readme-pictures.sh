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

# The day-complete panel: the bot wins day 1 under seed 13; the frame it ends on is found
# headless (a run repeats exactly under a seed and the fixed step), then shot a moment later.
first_frame_with() {  # log line, then the game's flags
  local want=$1 lo=0 hi=20000 mid
  shift
  while [ $((hi - lo)) -gt 10 ]; do
    mid=$(((lo + hi) / 2))
    rm -rf "${save:?}"/*
    if "$game" --data data --save-dir "$save" --headless --fixed-dt "$@" --frames "$mid" 2>&1 | grep -q "$want"; then
      hi=$mid
    else
      lo=$mid
    fi
  done
  echo "$hi"
}
done_at=$(first_frame_with "level 1 completed" --seed 13 --level 1 --autoplay)
rm -rf "${save:?}"/*
"$game" --data data --save-dir "$save" --fixed-dt --seed 13 --size 960x540 --level 1 --autoplay \
  --frames $((done_at + 100)) --screenshot "$out/day-complete.png" >/dev/null 2>&1
echo "$out/day-complete.png"
