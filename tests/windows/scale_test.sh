#!/usr/bin/env bash
# The Windows build on a display set to 150 % (Wine's LogPixels 144, what
# Windows' display settings write), under Wine in Xvfb: the program says it
# is aware of each monitor's DPI, so Windows does not stretch its window as
# a bitmap, and it opens its window at 1800 x 900 screen pixels, the frame
# sharp-scaled into it. Wine never stretches a program, aware or not, so
# what is checked here is the cure: the window's size, and a screenshot of
# the still frame (tests/e2e/still_frame.cpp) against the Linux build's
# frame at its own size sharp-scaled to 1800 x 900 (scale_check, within
# 2/255). LogPixels is set for this test and removed again afterwards.
#
# Run from the repository root (the still frame reads gfx/ there).
#
# Usage: scale_test.sh <still_frame.exe> <Linux still_frame> <scale_check> <output folder> <wine prefix>
# Exit status: 0 passed, 1 failed.
set -uo pipefail

EXE=${1:?usage: scale_test.sh <still_frame.exe> <still_frame> <scale_check> <output folder> <wine prefix>}
LINUX=${2:?usage: scale_test.sh <still_frame.exe> <still_frame> <scale_check> <output folder> <wine prefix>}
CHECK=${3:?usage: scale_test.sh <still_frame.exe> <still_frame> <scale_check> <output folder> <wine prefix>}
OUT=${4:?usage: scale_test.sh <still_frame.exe> <still_frame> <scale_check> <output folder> <wine prefix>}
PREFIX=${5:?usage: scale_test.sh <still_frame.exe> <still_frame> <scale_check> <output folder> <wine prefix>}

HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../e2e/x_session.sh"
. "$HERE/wine_session.sh"

rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)

XVFB_PID=""
GAME_PID=""
DPI_SET=0
cleanup() {
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
    if [ "$DPI_SET" -eq 1 ]; then
        wine reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
    fi
    end_wine
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}
FAILED=0
check() {
    local what=$1
    shift
    local said
    if said=$("$@" 2>&1); then echo "ok   $what ($said)"; else echo "FAIL $what ($said)"; FAILED=1; fi
}

# The window named $1 once it shows; sets WID.
find_window() {
    WID=""
    local _
    for _ in $(seq 600); do
        WID=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$WID" ] && return 0
        kill -0 "$GAME_PID" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

geometry() { window_geometry "$WID"; }

# Escape ends the still frame with status 0.
stop_game() {
    local what=$1
    timeout 10 xdotool windowfocus --sync "$WID" >/dev/null 2>&1 || xdotool windowfocus "$WID" >/dev/null 2>&1
    sleep 0.5
    xdotool keydown Escape && sleep 0.2 && xdotool keyup Escape
    wait_for_exit "$GAME_PID" 20
    if [ "$STATUS" = 0 ]; then
        echo "ok   $what: Escape ends it, status 0"
    else
        echo "FAIL $what: after Escape, status '${STATUS:-still running}'"
        FAILED=1
        kill -KILL "$GAME_PID" 2>/dev/null
        wait "$GAME_PID" 2>/dev/null
    fi
    GAME_PID=""
}

start_xvfb "$OUT" 1920x1080x24 || fail "$XVFB_FAILURE"

# The Linux build's frame at its own size, on the canvas as the Windows
# build draws under Wine (its OpenGL there is llvmpipe).
SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null "$LINUX" >"$OUT/linux.log" 2>&1 &
GAME_PID=$!
find_window '^Pebbleheart still frame$' || fail "the Linux still frame showed no window: $(cat "$OUT/linux.log")"
sleep 1
[ "$(geometry)" = "360 240 1200 600" ] || fail "the Linux still frame's window is $(geometry), not 1200 x 600 in the middle"
import -window root "$OUT/linux-root.png"
"$CHECK" crop "$OUT/linux-root.png" 360 240 1200 600 "$OUT/frame.png" >/dev/null || fail "cannot cut the frame out"
stop_game "the Linux still frame"

use_wine_prefix "$PREFIX"
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
    fail "cannot set LogPixels in the Wine prefix"
DPI_SET=1
wineserver -w >/dev/null 2>&1
WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winealsa.drv,winepulse.drv,wineoss.drv=d" \
    wine "$EXE" >"$OUT/wine.stdout.txt" 2>"$OUT/wine.stderr.txt" &
GAME_PID=$!
find_window '^Pebbleheart still frame$' || fail "the Windows still frame showed no window: $(tail -n 20 "$OUT/wine.stderr.txt")"
sleep 2
check "at 150 % (LogPixels 144) the window is 1800 x 900 screen pixels, in the middle" test "$(geometry)" = "60 90 1800 900"
import -window root "$OUT/wine-root.png"
check "its picture is the frame sharp-scaled to 1800 x 900 (not stretched as a bitmap)" \
    "$CHECK" sharp "$OUT/frame.png" "$OUT/wine-root.png" 60 90 1800 900 2
stop_game "the Windows still frame"

[ "$FAILED" -eq 0 ] || { echo "scale_test: FAILED (screenshots in $OUT)"; exit 1; }
echo "scale_test: passed"
