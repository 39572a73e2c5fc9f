#!/usr/bin/env bash
# The installed game: `cmake --install` of this build, staged under DESTDIR with one prefix and
# then played from there (as a packager's staging folder, moved from where the prefix says), and
# installed straight into another prefix. Each run has a home and a working folder of its own,
# and must find its content in the install's share folder, never in the source or build tree.
#
# Usage: install_test.sh <cmake> <build folder>
set -uo pipefail
cmake="$1"
build="$2"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "install_test: $*"
  exit 1
}

# What an install must hold, relative to its prefix.
expected_files=(
  bin/strandsaur
  share/strandsaur/scenes/Main.json
  share/strandsaur/layers.json
  share/strandsaur/Resources/Fonts/DejaVuSans-Bold.ttf
  share/strandsaur/Resources/Fonts/LICENSE.txt
  share/applications/strandsaur.desktop
  share/metainfo/com.strandsaur.game.metainfo.xml
  share/man/man6/strandsaur.6.gz
  share/doc/strandsaur/copyright
  share/doc/strandsaur/CHANGELOG.md
  share/icons/hicolor/16x16/apps/strandsaur.png
  share/icons/hicolor/48x48/apps/strandsaur.png
  share/icons/hicolor/256x256/apps/strandsaur.png
)

check_layout() {
  local root="$1"
  for f in "${expected_files[@]}"; do [ -f "$root/$f" ] || fail "the install under $root lacks $f"; done
  [ -x "$root/bin/strandsaur" ] || fail "$root/bin/strandsaur is not executable"
  [ -e "$root/share/strandsaur/icons" ] && fail "the desktop icons were installed into the game's content too"
  # One version everywhere: the executable's, the metainfo's release and the manual page's.
  local version
  version=$(env -i HOME="$work" "$root/bin/strandsaur" --version | sed -n 's/^strandsaur //p')
  [ -n "$version" ] || fail "$root/bin/strandsaur --version printed no version"
  grep -Fq "<release version=\"$version\"" "$root/share/metainfo/com.strandsaur.game.metainfo.xml" ||
    fail "the metainfo's release is not version $version"
  gzip -dc "$root/share/man/man6/strandsaur.6.gz" | grep -Fq "\"strandsaur $version\"" ||
    fail "the manual page is not of version $version"
  return 0
}

# Plays one level with the bot from the executable `$1`; the log must name `$2` as the content.
play_from() {
  local game="$1" share="$2" name="$3"
  local home="$work/$name-home" cwd="$work/$name-cwd"
  mkdir -p "$home" "$cwd"
  local out
  out=$(cd "$cwd" && env -i HOME="$home" PATH=/usr/bin:/bin LP_NUM_THREADS="${LP_NUM_THREADS:-}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
    "$game" --headless --quiet --seed 7 --autoplay --levels 1 2>&1) || fail "$name: the game failed: $out"
  grep -Eq '^level 1 Map0 [A-Za-z]+ (won|lost)' <<<"$out" || fail "$name: no level was played: $out"
  local log="$home/.local/state/strandsaur/strandsaur.log"
  [ -f "$log" ] || fail "$name: no log at $log"
  grep -Fq ", content $share" "$log" || fail "$name: the log does not name $share: $(head -n 3 "$log")"
  [ -f "$home/.local/share/strandsaur/prefs.json" ] || fail "$name: the progress was not saved in the home folder"
  [ -z "$(ls -A "$cwd")" ] || fail "$name: the game wrote into its working folder: $(ls -A "$cwd")"
  return 0
}

# A staged install, played from the staging folder: only paths relative to the executable work.
DESTDIR="$work/stage" "$cmake" --install "$build" --prefix /opt/strandsaur >"$work/stage.txt" 2>&1 ||
  fail "cmake --install with DESTDIR failed: $(cat "$work/stage.txt")"
check_layout "$work/stage/opt/strandsaur"
play_from "$work/stage/opt/strandsaur/bin/strandsaur" "$work/stage/opt/strandsaur/share/strandsaur" staged

# Straight into another prefix.
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/prefix.txt" 2>&1 ||
  fail "cmake --install --prefix failed: $(cat "$work/prefix.txt")"
check_layout "$work/prefix"
play_from "$work/prefix/bin/strandsaur" "$work/prefix/share/strandsaur" prefix

echo "install_test: both installs play from their own share folder"
