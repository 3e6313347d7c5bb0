#!/usr/bin/env bash
# The Windows build's refusals to start, under Wine in Xvfb: the game is a
# window program, so besides standard error (what a log gets) each refusal
# must show a message box with the same text, and the process must end
# with status 1 once the player has closed the box (Return, the OK button).
#
#   no island image   gfx/map.png removed from the unzipped build, the game
#                     started from another working directory: it still goes
#                     to its own folder, then refuses and says to keep the exe
#                     beside gfx/ and sfx/ (and names no Linux launcher)
#   no window         SDL told to use a video driver that does not exist
#
# Usage: refusal_test.sh <pebbleheart-windows-x64.zip> <output folder> <wine prefix>
# Exit status: 0 passed, 1 failed.
set -uo pipefail

ZIP=${1:?usage: refusal_test.sh <zip> <output folder> <wine prefix>}
OUT=${2:?usage: refusal_test.sh <zip> <output folder> <wine prefix>}
PREFIX=${3:?usage: refusal_test.sh <zip> <output folder> <wine prefix>}

HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/x_session.sh"
. "$HERE/wine_session.sh"

rm -rf "$OUT"
mkdir -p "$OUT/elsewhere"
OUT=$(cd "$OUT" && pwd)

XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
    end_wine
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

# Two copies of the game: one whole, one without its island image.
unzip -q "$ZIP" -d "$OUT/whole" || fail "cannot unzip $ZIP"
unzip -q "$ZIP" -d "$OUT/no island" || fail "cannot unzip $ZIP"
rm "$OUT/no island/gfx/map.png"

use_wine_prefix "$PREFIX"
start_xvfb "$OUT" || fail "$XVFB_FAILURE"

# refuses NAME EXE EXPECTED [VAR=VALUE...]: starts EXE from another working
# directory (with the settings given), waits for the message box, closes it
# with Return and checks the status and standard error.
refuses() {
    local name=$1 exe=$2 expected=$3
    shift 3
    local err="$OUT/$name.stderr.txt"
    (cd "$OUT/elsewhere" && exec env "$@" wine "$exe") >"$OUT/$name.stdout.txt" 2>"$err" &
    GAME_PID=$!
    local box=""
    for _ in $(seq 300); do
        box=$(xdotool search --onlyvisible --name '^VX-417 - Pebbleheart$' 2>/dev/null | head -n 1)
        [ -n "$box" ] && break
        kill -0 "$GAME_PID" 2>/dev/null || fail "$name: the game ended without showing a message box (status: $(wait "$GAME_PID"; echo $?))"
        sleep 0.1
    done
    [ -n "$box" ] || fail "$name: no message box within 30 s"
    # The game's own window is 1200 x 600; the box is much smaller.
    local width
    width=$(xdotool getwindowgeometry "$box" | awk '/Geometry:/ { split($2, g, "x"); print g[1] }')
    [ -n "$width" ] && [ "$width" -lt 1200 ] || fail "$name: the window shown is not a message box (width ${width:-unknown})"
    sleep 0.5
    kill -0 "$GAME_PID" 2>/dev/null || fail "$name: the game did not wait for the message box to be closed"
    import -window root "$OUT/$name.png" 2>/dev/null
    # Keyboard focus reaches the box a moment after the X focus.
    xdotool windowfocus "$box" 2>/dev/null
    sleep 0.5
    xdotool keydown Return && sleep 0.15 && xdotool keyup Return
    wait_for_exit "$GAME_PID" 15
    [ -n "$STATUS" ] || fail "$name: the game was still running 15 s after Return closed its message box"
    GAME_PID=""
    [ "$STATUS" -eq 1 ] || fail "$name: exit status $STATUS, expected 1"
    # Windows' C library ends text lines with CR LF.
    local said
    said=$(tr -d '\r' <"$err")
    [ "$said" = "$expected" ] || fail "$name: standard error says '$said', expected '$expected'"
    echo "ok   $name: message box shown (see $OUT/$name.png), the same text on standard error, status 1"
}

refuses no-island "$OUT/no island/pebbleheart.exe" \
    "gfx/map.png: cannot be read as a PNG image (missing or damaged); keep pebbleheart.exe in the folder that holds gfx/ and sfx/ (unzip the whole archive, not the exe alone)"
refuses no-window "$OUT/whole/pebbleheart.exe" "Pebbleheart: cannot open the window" \
    SDL_VIDEODRIVER=no-such-video-driver
echo "PASS: both refusals shown in a message box and on standard error, status 1"
