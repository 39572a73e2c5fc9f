#!/bin/sh
# Contact sheets of every screen (home, painting, a race on each course kind: walk, swim, fly and
# the walls, win, lose) at a phone's portrait size and at a landscape desktop size, from the
# offscreen renderer, driven by the input scripts of tests/scripts (the landscape painting by the
# bot, whose taps follow the buttons wherever the layout puts them).
# Writes docs/screenshots/<PREFIX>-<W>x<H>.png.
#   scripts/contact_sheets.sh PREFIX [BUILD_DIR]
set -eu
prefix=${1:?usage: contact_sheets.sh PREFIX [BUILD_DIR]}
build=${2:-build/release}
game="$build/strandsaur"
scripts=tests/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p docs/screenshots

shot() {  # size name frames arguments...
  size=$1 name=$2 frames=$3
  shift 3
  "$game" --headless --quiet --seed 7 --size "$size" --data-dir "$work/data-$size-$name" \
    --frames "$frames" --screenshot "$work/$size-$name.png" "$@" >/dev/null 2>&1
}

for size in 1248x2688 1280x720; do
  if [ "$size" = 1248x2688 ]; then
    shot $size home 30 --input $scripts/home_to_race.txt &
    shot $size paint 600 --input $scripts/home_to_race.txt &
  else
    shot $size home 30 &
    shot $size paint 120 --autoplay &
  fi
  wait
  shot $size walk 150 --course Map1 --race Trihorn --input $scripts/walls_walker_dies.txt &
  shot $size swim 250 --course TestWater --race Paddleneck --input $scripts/water_swimmer_wins.txt &
  wait
  shot $size fly 150 --course TestAir --race Skyfin --input $scripts/air_flyer_wins.txt &
  shot $size walls 90 --course TestWalls --race Clubtail --input $scripts/walls_breaker_wins.txt &
  wait
  shot $size win 700 --course TestWater --race Paddleneck --input $scripts/water_swimmer_wins.txt &
  shot $size lose 700 --course TestWater --race Plodder --input $scripts/water_walker_drowns.txt &
  wait
  height=$([ "$size" = 1248x2688 ] && echo 560 || echo 260)
  python3 tools/contact_sheet.py "docs/screenshots/$prefix-$size.png" "$height" \
    "$work/$size-home.png" "$work/$size-paint.png" "$work/$size-walk.png" "$work/$size-swim.png" \
    "$work/$size-fly.png" "$work/$size-walls.png" "$work/$size-win.png" "$work/$size-lose.png"
  cp "$work"/$size-*.png "${SHOTS_KEEP:-$work}/" 2>/dev/null || true
done
