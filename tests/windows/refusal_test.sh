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
#   no OpenAL32.dll   the unzipped game without its DLL: it says which file
#                     is missing and to unzip the whole archive
#   the exe alone     pebbleheart.exe by itself in an empty folder
#
# And a DLL that cannot be used (OpenAL32.dll replaced by a file that is no
# DLL) is no refusal: the game says it runs silent, plays, and Escape ends
# it with status 0.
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

# Copies of the game: one whole, one without its island image, one without
# its DLL, one with a DLL that is none, and the exe alone.
for copy in whole "no island" "no dll" "bad dll"; do
    unzip -q "$ZIP" -d "$OUT/$copy" || fail "cannot unzip $ZIP"
done
rm "$OUT/no island/gfx/map.png" "$OUT/no dll/OpenAL32.dll"
echo "not a DLL" >"$OUT/bad dll/OpenAL32.dll"
mkdir -p "$OUT/alone"
cp "$OUT/whole/pebbleheart.exe" "$OUT/alone/"

use_wine_prefix "$PREFIX"
start_xvfb "$OUT" || fail "$XVFB_FAILURE"

# game_window NAME: waits up to 30 s for a window named as the game's, of
# the game GAME_PID started, and sets WINDOW to it.
game_window() {
    local name=$1
    WINDOW=""
    for _ in $(seq 300); do
        WINDOW=$(xdotool search --onlyvisible --name '^VX-417 - Pebbleheart$' 2>/dev/null | head -n 1)
        [ -n "$WINDOW" ] && return 0
        kill -0 "$GAME_PID" 2>/dev/null || fail "$name: the game ended without showing a window (status: $(wait "$GAME_PID"; echo $?))"
        sleep 0.1
    done
    fail "$name: no window within 30 s"
}

# close_with NAME WINDOW KEY STATUS: presses KEY in WINDOW and checks that
# the game GAME_PID then ends with STATUS within 15 s.
close_with() {
    local name=$1 window=$2 key=$3 expected=$4
    # Keyboard focus reaches a window a moment after the X focus.
    xdotool windowfocus "$window" 2>/dev/null
    sleep 0.5
    xdotool keydown "$key" && sleep 0.15 && xdotool keyup "$key"
    wait_for_exit "$GAME_PID" 15
    [ -n "$STATUS" ] || fail "$name: the game was still running 15 s after $key"
    GAME_PID=""
    [ "$STATUS" -eq "$expected" ] || fail "$name: exit status $STATUS after $key, expected $expected"
}

# refuses NAME EXE EXPECTED [VAR=VALUE...]: starts EXE from another working
# directory (with the settings given), waits for the message box, closes it
# with Return and checks the status and standard error.
refuses() {
    local name=$1 exe=$2 expected=$3
    shift 3
    local err="$OUT/$name.stderr.txt"
    (cd "$OUT/elsewhere" && exec env "$@" wine "$exe") >"$OUT/$name.stdout.txt" 2>"$err" &
    GAME_PID=$!
    game_window "$name"
    local box=$WINDOW
    # The game's own window is 1200 x 600; the box is much smaller.
    local width
    width=$(xdotool getwindowgeometry "$box" | awk '/Geometry:/ { split($2, g, "x"); print g[1] }')
    [ -n "$width" ] && [ "$width" -lt 1200 ] || fail "$name: the window shown is not a message box (width ${width:-unknown})"
    sleep 0.5
    kill -0 "$GAME_PID" 2>/dev/null || fail "$name: the game did not wait for the message box to be closed"
    import -window root "$OUT/$name.png" 2>/dev/null
    close_with "$name" "$box" Return 1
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
refuses no-dll "$OUT/no dll/pebbleheart.exe" \
    "OpenAL32.dll: missing beside the program; keep pebbleheart.exe in the folder that holds gfx/ and sfx/ (unzip the whole archive, not the exe alone)"
refuses exe-alone "$OUT/alone/pebbleheart.exe" \
    "gfx/map.png: cannot be read as a PNG image (missing or damaged); keep pebbleheart.exe in the folder that holds gfx/ and sfx/ (unzip the whole archive, not the exe alone)"

# A DLL that is none: silent, and playing.
(cd "$OUT/elsewhere" && exec wine "$OUT/bad dll/pebbleheart.exe") >"$OUT/bad-dll.stdout.txt" 2>"$OUT/bad-dll.stderr.txt" &
GAME_PID=$!
game_window bad-dll
window=$WINDOW
# The sound device is opened while the pictures load, before the first frame.
for _ in $(seq 100); do
    grep -aq 'AUDIO:' "$OUT/bad-dll.stdout.txt" && break
    sleep 0.1
done
said=$(tr -d '\r' <"$OUT/bad-dll.stdout.txt" | grep -a 'AUDIO:')
[ "$said" = "INFO: AUDIO: OpenAL32.dll cannot be loaded, running silent" ] ||
    fail "bad-dll: the game says '$said', expected that OpenAL32.dll cannot be loaded and it runs silent"
width=$(xdotool getwindowgeometry "$window" | awk '/Geometry:/ { split($2, g, "x"); print g[1] }')
[ "$width" = 1200 ] || fail "bad-dll: the window shown is $width wide, not the game's 1200"
# Playing: the title moves on every frame, so two screenshots a moment
# apart differ (on a busy machine the start-up under Wine takes a while).
moving=""
for _ in $(seq 120); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "bad-dll: the game ended before its first frame"
    import -window "$window" "rgb:$OUT/bad-dll.a" 2>/dev/null
    sleep 0.25
    import -window "$window" "rgb:$OUT/bad-dll.b" 2>/dev/null
    if [ -s "$OUT/bad-dll.a" ] && [ -s "$OUT/bad-dll.b" ] && ! cmp -s "$OUT/bad-dll.a" "$OUT/bad-dll.b"; then
        moving=yes
        break
    fi
done
[ -n "$moving" ] || fail "bad-dll: the window showed no moving picture within 60 s"
close_with bad-dll "$window" Escape 0
echo "ok   bad-dll: a DLL that cannot be used: the game says it runs silent, plays and Escape ends it with 0"
echo "PASS: each refusal shown in a message box and on standard error, status 1; an unusable DLL plays silent"
