#!/usr/bin/env bash
# The game must end, not hang, when its X server goes away under it (the
# server crashes, the remote desktop drops, the session ends). Xlib then
# ends the process from inside the call that found the connection broken;
# the exit handlers that release the window and the textures run from
# there and must not talk to the lost display again.
#
# For each renderer: start Xvfb and the game, wait for the window, kill the
# X server, and expect the game to end by itself within LIMIT seconds with
# a non-zero status (losing the display is a failure) and not by a signal.
#
# Usage: display_lost.sh <pebbleheart binary> <output folder>
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb or xdotool missing).
set -uo pipefail

GAME=${1:?usage: display_lost.sh <pebbleheart> <output folder>}
OUT=${2:?usage: display_lost.sh <pebbleheart> <output folder>}
LIMIT=20  # seconds; a game that has not ended by then hangs

command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed"; exit 77; }
command -v xdotool >/dev/null 2>&1 || { echo "SKIP: xdotool is not installed"; exit 77; }
[ -x "$GAME" ] || { echo "FAIL: $GAME is not an executable"; exit 1; }
rm -rf "$OUT"
mkdir -p "$OUT"
. "$(dirname "$0")/x_session.sh"

XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill -KILL "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

failed=0
for renderer in opengl software; do
    mkdir -p "$OUT/$renderer"
    log="$OUT/$renderer/game"
    if ! start_xvfb "$OUT/$renderer"; then
        echo "FAIL ($renderer): $XVFB_FAILURE"
        failed=1
        continue
    fi

    SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=$renderer SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
        "$GAME" >"$log.stdout" 2>"$log.stderr" &
    GAME_PID=$!
    wid=""
    for _ in $(seq 300); do
        wid=$(xdotool search --onlyvisible --name '^VX-417 - Pebbleheart$' 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$wid" ]; then
        echo "FAIL ($renderer): no game window"
        tail -n 5 "$log.stdout" "$log.stderr" "$OUT/$renderer/xvfb.log"
        failed=1
        kill -KILL "$GAME_PID" "$XVFB_PID" 2>/dev/null
        wait "$GAME_PID" "$XVFB_PID" 2>/dev/null
        GAME_PID="" XVFB_PID=""
        continue
    fi
    sleep 1  # a few dozen frames into the title

    kill -TERM "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    wait_for_exit "$GAME_PID" "$LIMIT"
    status=$STATUS
    if [ -z "$status" ]; then
        echo "FAIL ($renderer): the game still runs $LIMIT s after its X server ended (it hangs)"
        failed=1
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    elif [ "$status" -eq 0 ]; then
        echo "FAIL ($renderer): the game reported success after losing its display"
        failed=1
    elif [ "$status" -gt 128 ]; then
        echo "FAIL ($renderer): the game died of signal $((status - 128)) after losing its display"
        failed=1
    else
        echo "ok ($renderer): the game ended with status $status after losing its display"
    fi
    GAME_PID=""
    echo "--- $renderer: last lines of standard output and error"
    tail -n 3 "$log.stdout" "$log.stderr"
done
exit "$failed"
