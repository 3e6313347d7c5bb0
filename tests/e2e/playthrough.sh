#!/usr/bin/env bash
# Plays one game of the built pebbleheart as a player would: in a real X
# window (Xvfb, SDL's x11 video driver, no sound card), from the repository
# root, with key presses sent by xdotool, each held over several frames.
#
#   title -Z-> instructions -Z-> play -R x6-> 60 of everything -X-> status
#   -X-> play; walk into the player's house -> crafting screen -Z-> confirm
#   -Up/Down-> "accept reject " -X-> play; walk west to the sea (harvesting
#   what lies in the way) -G-> end screen -Z-> title -Escape-> exit
#
# Checks: the process exits with status 0 on Escape; standard output holds
# the diagnostic lines the walk causes and nothing that signals a fault; the
# screenshot of every screen (kept in the output folder) differs from the
# others in the regions that screen owns (e2e_screen_check).
#
# With "wine" after the arguments the game is the Windows build's exe, run
# by Wine (WINEPREFIX and the rest of Wine's settings come from the
# environment) from a working directory of its own, not the exe's folder,
# and with Wine's sound drivers off: it must find its files beside itself,
# say that it runs silent and play on.
#
# With "root <root folder> <bind>..." the game is the portable Linux build's,
# <pebbleheart binary> a path inside that Debian root, started there
# (scripts/libs/in_root.sh, with the binds given and the X server's socket
# folder) from a working directory of its own and with the environment a
# player's session would give it (no SDL or OpenAL settings): it must find
# its files beside itself and its libraries in its lib/, use the root's own
# X libraries, and, the root having no sound device, say that it runs silent.
#
# Usage: playthrough.sh <pebbleheart binary> <output folder> <e2e_screen_check> [wine | root <root> <bind>...]
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
set -uo pipefail

GAME=${1:?usage: playthrough.sh <pebbleheart> <output folder> <e2e_screen_check> [wine]}
OUT=${2:?usage: playthrough.sh <pebbleheart> <output folder> <e2e_screen_check> [wine]}
CHECK=${3:?usage: playthrough.sh <pebbleheart> <output folder> <e2e_screen_check> [wine]}
WINE=0
[ "${4:-}" = wine ] && WINE=1
ROOT=""
ROOT_BINDS=()
if [ "${4:-}" = root ]; then
    ROOT=${5:?usage: playthrough.sh <pebbleheart> <output folder> <e2e_screen_check> root <root> <bind>...}
    ROOT_BINDS=("${@:6}")
fi
SRC=$(cd "$(dirname "$0")/../.." && pwd)

SKIP=77
HOLD=0.2        # seconds a key is held: about 12 frames at 60 per second
GAME_LIMIT=180  # seconds after which the game is killed, whatever it does

if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed"
    exit $SKIP
fi
if ! command -v xdotool >/dev/null 2>&1; then
    echo "SKIP: xdotool is not installed"
    exit $SKIP
fi
if command -v import >/dev/null 2>&1; then
    SHOT_TOOL=import
elif command -v xwd >/dev/null 2>&1; then
    SHOT_TOOL=xwd
else
    echo "FAIL: neither import (imagemagick) nor xwd (x11-apps) is installed to take screenshots"
    exit 1
fi
if [ "$WINE" -eq 1 ]; then
    [ -f "$GAME" ] || { echo "FAIL: $GAME is missing"; exit 1; }
    command -v wine >/dev/null 2>&1 || { echo "FAIL: wine is not installed"; exit 1; }
elif [ -n "$ROOT" ]; then
    [ -d "$ROOT" ] || { echo "FAIL: no root folder $ROOT"; exit 1; }
else
    [ -x "$GAME" ] || { echo "FAIL: $GAME is not an executable"; exit 1; }
fi
[ -x "$CHECK" ] || { echo "FAIL: $CHECK is not an executable"; exit 1; }

rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
STDOUT="$OUT/stdout.txt"
STDERR="$OUT/stderr.txt"

XVFB_PID=""
GAME_PID=""
WATCHDOG_PID=""

cleanup() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    fi
    if [ -n "$WATCHDOG_PID" ]; then
        kill "$WATCHDOG_PID" 2>/dev/null
        wait "$WATCHDOG_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
}
trap cleanup EXIT

show_output() {
    echo "--- game standard output (last 40 lines of $STDOUT)"
    tail -n 40 "$STDOUT" 2>/dev/null
    echo "--- game standard error (last 20 lines of $STDERR)"
    tail -n 20 "$STDERR" 2>/dev/null
    echo "--- screenshots in $OUT"
}

fail() {
    echo "FAIL: $*"
    show_output
    exit 1
}

. "$(dirname "$0")/x_session.sh"

alive() {
    kill -0 "$GAME_PID" 2>/dev/null
}

# --- the X server -----------------------------------------------------------
# Xvfb picks a free display number itself and writes it to fd 3.
start_xvfb "$OUT" || fail "$XVFB_FAILURE"
echo "Xvfb on display $DISPLAY"

# --- the game ---------------------------------------------------------------
if [ "$WINE" -eq 1 ]; then
    mkdir -p "$OUT/elsewhere"
    (
        cd "$OUT/elsewhere" || exit 1
        WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winealsa.drv,winepulse.drv,wineoss.drv=d" \
            exec wine "$GAME"
    ) >"$STDOUT" 2>"$STDERR" &
elif [ -n "$ROOT" ]; then
    # in_root.sh becomes the game (exec), so GAME_PID is the game's.
    bash "$SRC/scripts/libs/in_root.sh" "$ROOT" "${ROOT_BINDS[@]}" /tmp/.X11-unix:/tmp/.X11-unix -- "$GAME" \
        >"$STDOUT" 2>"$STDERR" &
else
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$GAME" >"$STDOUT" 2>"$STDERR" &
fi
GAME_PID=$!
START_NS=$(date +%s%N)
# Kills the game if it is still running after GAME_LIMIT seconds; ends by
# itself within a second of the game's end.
(
    for _ in $(seq "$GAME_LIMIT"); do
        sleep 1
        kill -0 "$GAME_PID" 2>/dev/null || exit 0
    done
    echo "watchdog: killing the game after $GAME_LIMIT s" >&2
    kill -KILL "$GAME_PID" 2>/dev/null
) >/dev/null 2>"$OUT/watchdog.log" &
WATCHDOG_PID=$!

WID=""
for _ in $(seq 600); do
    WID=$(xdotool search --onlyvisible --name '^VX-417 - Pebbleheart$' 2>/dev/null | head -n 1)
    [ -n "$WID" ] && break
    alive || fail "the game ended before its window appeared"
    sleep 0.1
done
[ -n "$WID" ] || fail "no window named 'VX-417 - Pebbleheart' within 60 s"
WINDOW_NS=$(date +%s%N)
echo "window $WID appeared after $(((WINDOW_NS - START_NS) / 1000000)) ms"
xdotool mousemove --window "$WID" 600 300 >/dev/null 2>&1
timeout 10 xdotool windowfocus --sync "$WID" >/dev/null 2>&1 || xdotool windowfocus "$WID" >/dev/null 2>&1

shot() {
    local name=$1
    case $SHOT_TOOL in
        import) import -window "$WID" "$OUT/$name.png" 2>>"$OUT/shots.log" ;;
        xwd) xwd -silent -id "$WID" -out "$OUT/$name.xwd" 2>>"$OUT/shots.log" ;;
    esac || fail "could not take the screenshot $name"
}

# Waits until the window shows moving pictures: the title animates on every
# frame, so two screenshots a moment apart differ once frames are presented.
wait_for_frames() {
    local a="$OUT/.probe_a" b="$OUT/.probe_b"
    for _ in $(seq 120); do
        alive || fail "the game ended before its first frame"
        probe "$a"
        sleep 0.25
        probe "$b"
        if [ -s "$a" ] && [ -s "$b" ] && ! cmp -s "$a" "$b"; then
            rm -f "$a" "$b"
            return 0
        fi
    done
    fail "the window showed no moving picture within 60 s"
}

# Raw window contents, for comparing two moments (no timestamps inside).
probe() {
    rm -f "$1"
    case $SHOT_TOOL in
        import) import -window "$WID" "rgb:$1" ;;
        xwd) xwd -silent -id "$WID" -out "$1" ;;
    esac 2>/dev/null
}

# One key press, held over several frames, then a pause of $2 seconds for
# the game to act on it.
press() {
    local key=$1 after=${2:-1}
    alive || fail "the game ended before the key $key"
    xdotool keydown "$key" || fail "xdotool could not press $key"
    sleep "$HOLD"
    xdotool keyup "$key" || fail "xdotool could not release $key"
    sleep "$after"
    alive || fail "the game ended after the key $key (see $STDERR)"
}

# Holds a key for $2 seconds (walking).
hold() {
    local key=$1 seconds=$2
    alive || fail "the game ended before walking $key"
    xdotool keydown "$key" || fail "xdotool could not press $key"
    sleep "$seconds"
    xdotool keyup "$key" || fail "xdotool could not release $key"
    sleep 0.5
    alive || fail "the game ended while walking $key (see $STDERR)"
}

wait_for_frames
echo "first moving frame after $((($(date +%s%N) - START_NS) / 1000000)) ms"

# Without any GPU device OpenGL could only be a CPU rasteriser: the game
# must draw on its software canvas and present it without loading OpenGL.
# Under Wine the Windows build sees the same: Wine's display adapter names
# no GPU vendor, so the game does not ask OpenGL (Mesa's llvmpipe) either.
if ! ls /dev/dri/card* /dev/dri/renderD* /dev/nvidia0 /dev/dxg >/dev/null 2>&1; then
    grep -aq '^INFO: DISPLAY: window 1200x600, renderer software' "$STDOUT" ||
        fail "no GPU here, yet the game did not choose its software canvas"
    ! grep -Eq 'libGL|libEGL|_dri\.so|opengl32' "/proc/$GAME_PID/maps" ||
        fail "the game loaded OpenGL although it draws on its canvas"
    echo "ok   no GPU device: the game draws on its canvas and loaded no OpenGL"
fi
if [ "$WINE" -eq 1 ] || [ -n "$ROOT" ]; then
    grep -aq '^INFO: AUDIO: no output device, running silent' "$STDOUT" ||
        fail "without a sound device the game did not say that it runs silent"
    echo "ok   no sound device: the game runs silent"
fi
# The portable build's libraries are its own lib/'s, the window system's
# the root's (what SDL loads at run time from the player's system).
if [ -n "$ROOT" ]; then
    # The maps name the files as this shell sees them: the root's own path
    # before the path inside it. GAME may be a link: its real folder counts.
    ROOT_REAL=$(cd "$ROOT" && pwd -P)
    LIB_DIR="$(dirname "$(readlink "/proc/$GAME_PID/exe")")/lib"
    maps="/proc/$GAME_PID/maps"
    for lib in libSDL2-2.0.so.0 libSDL2_image-2.0.so.0 libopenal.so.1; do
        grep -qF " $LIB_DIR/$lib" "$maps" ||
            fail "the game did not load $lib from $LIB_DIR: $(grep -o "/[^ ]*$lib" "$maps" | head -n 1)"
    done
    grep -qF " $ROOT_REAL/usr/lib/x86_64-linux-gnu/libX11.so.6" "$maps" ||
        fail "the game did not load the root's own libX11 ($ROOT_REAL/usr/lib/x86_64-linux-gnu/)"
    echo "ok   the game runs on its lib/'s SDL2, SDL2_image and OpenAL Soft and the root's own libX11"
fi
sleep 1
shot title

press z 2         # title: press and release, then the 41-frame title fade
shot instructions
press z 2         # instructions: press and release, then the 25-frame pause
shot hud0
# R six times: 60 of every resource, enough for the first style, CLASSIC.
for _ in 1 2 3 4 5 6; do press r 0.4; done
shot hud
press x 1.5       # open the status screen
shot status
press x 1.5       # close it again

# Walk to the player's house: from the spawn cell (10,10) two steps right
# and one up along the footpath (no resource is ever scattered on a
# footpath), then bump into the house at (12,8), which opens the crafting
# screen. Each tap is held about 7 frames, well inside the 16 frames of a
# step: one step a tap. Up is then held: one step to (12,9), the bump, and
# the crafting screen ignores an UP held on its first style.
tap() {
    alive || fail "the game ended before the key $1"
    xdotool keydown "$1" || fail "xdotool could not press $1"
    sleep 0.12
    xdotool keyup "$1" || fail "xdotool could not release $1"
    sleep 0.6
}
tap Right
tap Right
hold Up 1.2       # the bump: the crafting screen opens
sleep 0.5
shot crafting
press z 1         # CLASSIC is affordable: the confirmation appears
shot confirm
press Up 0.6      # highlight CRAFT MOAI: prints "accept "
press Down 0.6    # back to CANCEL: prints "reject "
press x 1         # leave the crafting screen without crafting
# Back down to the path and then west as far as the sea: the last land cell
# is (6,10). The grass and sand on the way may hold resources; each one is
# harvested (an "event = ..., harvesting ..." line) and then walked over.
tap Down
hold Left 6
sleep 0.5
shot walked

press g 1.5       # end the game with fixed totals
shot end
press z 2.5       # confirm on the end screen: a new game begins with its title
shot title2

# Memory of the whole game so far (reported, not judged: see bench/RESULTS.md).
PEAK_KB=$(awk '/^VmHWM:/ {print $2}' "/proc/$GAME_PID/status" 2>/dev/null)
NOW_KB=$(awk '/^VmRSS:/ {print $2}' "/proc/$GAME_PID/status" 2>/dev/null)
[ -n "$PEAK_KB" ] && echo "resident memory of the game: peak $((PEAK_KB / 1024)) MiB, now $((NOW_KB / 1024)) MiB"

# --- Escape closes the program ------------------------------------------------
# A bare tap: press and release sent back to back, so both usually fall
# between two polls of the game; the exit key acts on its press all the same.
alive || fail "the game ended before Escape"
xdotool key --delay 0 Escape || fail "xdotool could not tap Escape"
wait_for_exit "$GAME_PID" 15
[ -n "$STATUS" ] || fail "the game was still running 15 s after Escape"
GAME_PID=""
[ "$STATUS" -eq 0 ] || fail "the game exited with status $STATUS after Escape, expected 0"
echo "ok   the game exited with status 0 after Escape"

# --- standard output ------------------------------------------------------------
! grep -q 'Resource gen OOB' "$STDOUT" || fail "the resource scatter reported an error"

# The crafting visit: the highlight moved to CRAFT MOAI and back.
grep -aq 'accept reject ' "$STDOUT" || fail "standard output lacks 'accept reject ' from the crafting confirmation"
echo "ok   the crafting confirmation printed 'accept reject '"
# Every bump on the walk west was a harvest of a resource in row 10 between
# the house path and the sea: cells (6..9, 10), indices 2566..2569.
EVENTS=$(grep -a '^event = ' "$STDOUT")
if [ -n "$EVENTS" ]; then
    BAD=$(echo "$EVENTS" | grep -Ev '^event = -256[6-9], harvesting [1-8]$')
    [ -z "$BAD" ] || fail "unexpected interaction lines on the walk: $BAD"
    echo "ok   the walk west harvested $(echo "$EVENTS" | wc -l) resource(s) in row 10"
else
    echo "ok   the walk west met no resource (none lay in row 10 this game)"
fi
# The conversation lines need a speaker; none was bumped.
! grep -aq '^TEXTBOX' "$STDOUT" || fail "a text box opened although nobody was spoken to"

# --- screenshots ------------------------------------------------------------------
"$CHECK" "$OUT" || fail "the screenshots do not show the screens the keys lead to"
echo "PASS: play-through complete; screenshots and output in $OUT"
exit 0
