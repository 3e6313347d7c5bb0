#!/usr/bin/env bash
# Starts an installed launcher as a player would, from a working directory
# that has nothing to do with the game, in a real X window (Xvfb, SDL's x11
# video driver, no sound card), and closes the game again.
#
# Checks, in order:
#   - the launcher's process becomes the installed game (it execs it), and
#     the game runs in the installation's data folder;
#   - the game reaches its first frames: the window "VX-417 - Pebbleheart"
#     is mapped, and two screenshots of it a moment apart differ (the title
#     moves on every frame) and show a picture, not a blank window;
#   - the close request (Escape pressed in the window, or SIGTERM, which SDL
#     turns into a quit event) ends it with status 0;
#   - it printed nothing on standard error and no warning (a file it could
#     not load) on standard output.
#
# Usage: first_frame.sh <launcher> <game executable> <data folder> <output folder> escape|terminate
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb, xdotool or import missing).
set -uo pipefail

LAUNCHER=${1:?usage: first_frame.sh <launcher> <game> <data folder> <output folder> escape|terminate}
GAME=${2:?}
DATA=${3:?}
OUT=${4:?}
CLOSE=${5:?}

SKIP=77
MIN_COLOURS=32  # the title shows the island, the moai and the letters

for tool in Xvfb xdotool import identify; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit $SKIP; }
done
case $CLOSE in escape | terminate) ;; *) echo "FAIL: unknown close request '$CLOSE'"; exit 1 ;; esac

rm -rf "$OUT"
mkdir -p "$OUT/an unrelated folder"
OUT=$(cd "$OUT" && pwd -P)
GAME=$(realpath -e "$GAME") || { echo "FAIL: no game at $2"; exit 1; }
DATA=$(realpath -e "$DATA") || { echo "FAIL: no data folder at $3"; exit 1; }

XVFB_PID=""
GAME_PID=""
cleanup() {
    if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- standard output"
    tail -n 20 "$OUT/stdout.txt" 2>/dev/null
    echo "--- standard error"
    tail -n 20 "$OUT/stderr.txt" 2>/dev/null
    exit 1
}
alive() { kill -0 "$GAME_PID" 2>/dev/null; }
. "$(dirname "$0")/../e2e/x_session.sh"

start_xvfb "$OUT" || fail "$XVFB_FAILURE"

cd "$OUT/an unrelated folder" || fail "cannot enter the working folder"
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$LAUNCHER" >"$OUT/stdout.txt" 2>"$OUT/stderr.txt" &
GAME_PID=$!
START_NS=$(date +%s%N)

WID=""
for _ in $(seq 600); do
    WID=$(xdotool search --onlyvisible --name '^VX-417 - Pebbleheart$' 2>/dev/null | head -n 1)
    [ -n "$WID" ] && break
    alive || fail "the game ended before its window appeared"
    sleep 0.1
done
[ -n "$WID" ] || fail "no window named 'VX-417 - Pebbleheart' within 60 s"

# By now the launcher has replaced itself with the game.
EXE=$(readlink "/proc/$GAME_PID/exe")
CWD=$(readlink "/proc/$GAME_PID/cwd")
[ "$EXE" = "$GAME" ] || fail "the launcher's process runs $EXE, not the installed game $GAME"
[ "$CWD" = "$DATA" ] || fail "the game runs in $CWD, not in the data folder $DATA"
echo "ok   the launcher became $GAME, running in $DATA"

# Two raw screenshots a moment apart differ once frames are being presented.
probe() {
    rm -f "$1"
    import -window "$WID" "rgb:$1" 2>/dev/null
}
moving=""
for _ in $(seq 120); do
    alive || fail "the game ended before its first frame"
    probe "$OUT/probe_a"
    sleep 0.25
    probe "$OUT/probe_b"
    if [ -s "$OUT/probe_a" ] && [ -s "$OUT/probe_b" ] && ! cmp -s "$OUT/probe_a" "$OUT/probe_b"; then
        moving=yes
        break
    fi
done
rm -f "$OUT/probe_a" "$OUT/probe_b"
[ -n "$moving" ] || fail "the window showed no moving picture within 60 s"
import -window "$WID" "$OUT/first_frames.png" 2>/dev/null || fail "could not take a screenshot"
COLOURS=$(identify -format '%k' "$OUT/first_frames.png" 2>/dev/null)
[ -n "$COLOURS" ] && [ "$COLOURS" -ge "$MIN_COLOURS" ] ||
    fail "the window shows ${COLOURS:-no} colours, not a picture (see $OUT/first_frames.png)"
echo "ok   moving frames after $((($(date +%s%N) - START_NS) / 1000000)) ms, $COLOURS colours on screen"

case $CLOSE in
    escape)
        timeout 10 xdotool windowfocus --sync "$WID" >/dev/null 2>&1 || xdotool windowfocus "$WID" >/dev/null 2>&1
        xdotool keydown Escape && sleep 0.2 && xdotool keyup Escape || fail "xdotool could not press Escape"
        ;;
    terminate)
        kill -TERM "$GAME_PID" || fail "could not send SIGTERM"
        ;;
esac
wait_for_exit "$GAME_PID" 15
[ -n "$STATUS" ] || fail "the game was still running 15 s after the close request ($CLOSE)"
GAME_PID=""
[ "$STATUS" -eq 0 ] || fail "the game exited with status $STATUS after the close request ($CLOSE), expected 0"
echo "ok   the close request ($CLOSE) ended the game with status 0"

[ ! -s "$OUT/stderr.txt" ] || fail "the game wrote to standard error"
! grep -aq 'WARNING' "$OUT/stdout.txt" || fail "the game warned: $(grep -a WARNING "$OUT/stdout.txt" | head -n 3)"
echo "ok   no warnings: every file was found"
exit 0
