#!/bin/sh
# A window destroyed from outside (xdotool windowclose under Xvfb, no window
# manager) ends the game as a close does: status 0, and a value the game holds
# unsaved at that moment is in the store at the next start.
#
#   tests/program/window_destroyed_test.sh PROGRAM CONFIG
set -eu
program=$(realpath "$1")
config=$(realpath "$2")
work=$(mktemp -d)
xvfb=""
game=""
cleanup() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ ! -f "$work/game.log" ] || sed 's/^/  | /' "$work/game.log" | tail -20
  exit 1
}

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
DISPLAY=":$(cat "$work/display")"
export DISPLAY

cat >"$work/close.script" <<'SCRIPT'
wait-until-scene _Scenes/NewMenu 15
set-pref WINDOW_DESTROYED_CHECK kept unsaved
screenshot ready.png
wait 600
SCRIPT
(cd "$work" && SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$program" --config "$config" --data-dir "$work/data" --size 540x960 \
  --script "$work/close.script" >"$work/game.log" 2>&1; echo $? >"$work/status") &
game=$!
for _ in $(seq 600); do [ -f "$work/ready.png" ] || [ -f "$work/status" ] && break; sleep 0.05; done
[ -f "$work/ready.png" ] || fail "the game did not reach its menu in a window"
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name '^Sprigwells$' 2>/dev/null | head -1) || true
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "no window named Sprigwells"
xdotool windowclose "$window"
for _ in $(seq 200); do [ -f "$work/status" ] && break; sleep 0.05; done
[ -f "$work/status" ] || fail "the game did not end after its window was destroyed"
game=""
[ "$(cat "$work/status")" = 0 ] || fail "the game ended with status $(cat "$work/status")"
grep -q "the window was destroyed from outside; the game ends" "$work/game.log" || fail "the end is not logged"

printf 'expect-pref WINDOW_DESTROYED_CHECK kept\n' >"$work/check.script"
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$program" --headless --config "$config" --data-dir "$work/data" \
  --script "$work/check.script" >"$work/game.log" 2>&1 || fail "the value held at the close was not saved"
