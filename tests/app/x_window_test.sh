#!/usr/bin/env bash
# The game's real window on an X server (Xvfb): it opens, a synthetic mouse click on the play
# button (xdotool, through the X server like a real one) starts a level, Escape goes back home,
# and a second Escape ends the game with status 0. The game's log tells which screen is shown.
#
# Usage: x_window_test.sh <strandsaur executable>
# Without Xvfb or xdotool the test is skipped (exit 77), except under STRANDSAUR_CI=1 where the
# set-up script installs them and their absence is a failure.
set -uo pipefail
game="$1"

missing=""
for tool in Xvfb xdotool; do command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"; done
if [ -n "$missing" ]; then
  echo "x_window_test: not installed:$missing (scripts/install-deps.sh installs them)"
  [ "${STRANDSAUR_CI:-0}" = "1" ] && exit 1
  exit 77
fi

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "x_window_test: $*"
  [ -f "$work/data/strandsaur.log" ] && sed 's/^/  log: /' "$work/data/strandsaur.log" | tail -40
  exit 1
}

# A display of its own: Xvfb picks a free number and writes it to the descriptor.
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
export DISPLAY=":$(head -n1 "$work/display")"
unset SDL_VIDEODRIVER WAYLAND_DISPLAY
export STRANDSAUR_AUDIO=silent
# The X client libraries keep some memory to the end on purpose; leaks are the other tests' job.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# A 360 x 776 window (the reference screen's shape): the play button sits at (624, 560) of
# 1248 x 2688 from the bottom left, that is (180, 614) from the window's top left.
timeout 30 "$game" --quiet --seed 7 --size 360x776 --data-dir "$work/data" --record "$work/play.txt" &
game_pid=$!
log="$work/data/strandsaur.log"

# Waits (bounded) until the log holds the line at least `count` times.
await() {
  local line="$1" count="${2:-1}"
  for _ in $(seq 200); do
    local seen
    seen=$(grep -cF -- "$line" "$log" 2>/dev/null)
    [ "${seen:-0}" -ge "$count" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for: $line"
    sleep 0.05
  done
  fail "not in the log: $line"
}

await "host window, screen 360x776"
await "[Game] state Home"
window=$(xdotool search --sync --onlyvisible --name '^Strandsaur$' | head -n1)
[ -n "$window" ] || fail "no window named Strandsaur on $DISPLAY"
xdotool windowfocus --sync "$window" 2>/dev/null || true

xdotool mousemove --window "$window" 180 614
sleep 0.1
xdotool mousedown 1
sleep 0.1
xdotool mouseup 1
await "[Game] state Playing"

xdotool key Escape
await "[Game] state Home" 2
sleep 0.2
xdotool key Escape
await "[MenuHome] back on the home screen: quitting"

wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game exited with status $status"
grep -qF "quitting after" "$log" || fail "no clean quit in the log"

# The recording of the play, replayed headless, goes through the same game: the same log but for
# the lines of the window itself (the host, the drawing, its buttons' sizes).
grep -q " dt " "$work/play.txt" || fail "the recording has no time steps of the window"
timeout 30 "$game" --headless --quiet --seed 7 --size 360x776 --data-dir "$work/replay" \
  --input "$work/play.txt" || fail "the replay of the recording failed"
game_lines() { grep -vE '^(strandsaur |host |drawing with |Renderer: |touch targets|game (paused|resumed))' "$1"; }
if ! diff <(game_lines "$log") <(game_lines "$work/replay/strandsaur.log") >"$work/replay.diff"; then
  cat "$work/replay.diff"
  fail "the replayed recording did not play the same"
fi
echo "x_window_test: window opened, play clicked, Escape went home and quit; the recording replays the same"
exit 0
