#!/usr/bin/env bash
# The 1200 x 600 frame on screens of other sizes, in a real window under
# Xvfb, on OpenGL and on the layer's canvas, with a still frame
# (still_frame.cpp):
#
#   - on a 1920 x 1080 screen the window is 1200 x 600 and its screenshot is
#     the frame itself (the reference below); F11 (xdotool keydown, pause,
#     keyup) makes it fullscreen, 1920 x 1080, and the screenshot is that
#     frame sharp-scaled to 1920 x 960 in the middle (worked out by
#     scale_check from the 1x screenshot, within 2/255), the bars black;
#     F11 again gives the window back where it was, the same picture; Alt+
#     Enter does the same; the mouse pointer stays hidden, over the window
#     and over the bars; the game's own keys still reach it (Escape ends it,
#     status 0);
#   - on a 3840 x 2160 screen whose X resources say Xft.dpi: 192 (merged
#     with xrdb, as a desktop set to 200 % does) the window opens at
#     2400 x 1200 and its screenshot is the frame enlarged twice by nearest
#     neighbour, exactly;
#   - the canvas on an X server that shares no memory with its clients (as
#     over a network), where the layer cannot keep an image of its own in
#     memory the server reads: SDL's window surface shows the same
#     picture, in the window and fullscreen.
#
# Usage: screen_scale.sh <still_frame> <output folder> <scale_check> <cursor_check>
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb, xdotool, xrdb or
# import missing).
set -uo pipefail

USAGE="usage: screen_scale.sh <still_frame> <output folder> <scale_check> <cursor_check>"
STILL=${1:?$USAGE}
OUT=${2:?$USAGE}
CHECK=${3:?$USAGE}
CURSOR=${4:?$USAGE}
SKIP=77
for tool in Xvfb xdotool xrdb import; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit $SKIP; }
done

rm -rf "$OUT"
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
. "$(dirname "$0")/x_session.sh"

XVFB_PID=""
GAME_PID=""
FAILED=0
cleanup() {
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    GAME_PID="" XVFB_PID=""
}
trap cleanup EXIT

check() {
    local what=$1
    shift
    local said
    if said=$("$@" 2>&1); then
        echo "ok   $what ($said)"
    else
        echo "FAIL $what ($said)"
        FAILED=1
    fi
}

# The still frame's window's place and size: "x y w h".
geometry() { window_geometry "$WID"; }

# Waits up to 10 s for the window to be "x y w h".
wait_geometry() {
    local want=$1 _
    for _ in $(seq 100); do
        [ "$(geometry)" = "$want" ] && return 0
        sleep 0.1
    done
    return 1
}

# A key held over several frames, as a player presses it.
press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

# Starts Xvfb with screen $1 (and the X resources $2, if any; the server's
# options $5, if any) and the still frame on renderer $3; sets WID once its
# window shows its frame.
start() {
    local screen=$1 resources=$2 renderer=$3 log=$4 options=${5:-}
    start_xvfb "$OUT" "$screen" "$options" || { echo "FAIL $XVFB_FAILURE"; exit 1; }
    if [ -n "$resources" ]; then
        printf '%s\n' "$resources" | xrdb -merge - || { echo "FAIL xrdb could not merge $resources"; exit 1; }
    fi
    SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=$renderer SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null \
        "$STILL" >"$log" 2>&1 &
    GAME_PID=$!
    local _
    for _ in $(seq 300); do
        grep -q '^STILL: frame up' "$log" 2>/dev/null && break
        kill -0 "$GAME_PID" 2>/dev/null || { echo "FAIL the still frame ended before its first frame:"; cat "$log"; exit 1; }
        sleep 0.1
    done
    WID=$(xdotool search --onlyvisible --name '^Pebbleheart still frame$' 2>/dev/null | head -n 1)
    [ -n "$WID" ] || { echo "FAIL no window of the still frame ($log)"; cat "$log"; exit 1; }
    timeout 10 xdotool windowfocus --sync "$WID" >/dev/null 2>&1 || xdotool windowfocus "$WID" >/dev/null 2>&1
    sleep 0.5
}

# The pointer at (x, y) of the screen shows no pixel.
pointer_hidden() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    "$CURSOR"
}

# Escape ends the still frame with status 0, and the X server goes.
finish() {
    local what=$1
    press Escape
    wait_for_exit "$GAME_PID" 10
    if [ "$STATUS" = 0 ]; then echo "ok   $what: Escape ends it, status 0"; else echo "FAIL $what: after Escape, status '$STATUS'"; FAILED=1; fi
    GAME_PID=""
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
}

for renderer in opengl software; do
    # --- 1920 x 1080: the window, fullscreen with F11 and Alt+Enter, back --
    R="$OUT/$renderer"
    mkdir -p "$R"
    start 1920x1080x24 "" "$renderer" "$R/still-1080.log"
    check "$renderer: on 1920 x 1080 the window is 1200 x 600 in the middle" wait_geometry "360 240 1200 600"
    check "$renderer: the pointer is hidden over the window" pointer_hidden 960 540
    import -window root "$R/window.png"
    check "$renderer: the window cut out of the screenshot" "$CHECK" crop "$R/window.png" 360 240 1200 600 "$R/frame.png"
    for key in F11 alt+Return; do
        name=${key//+/-}
        press "$key"
        check "$renderer: $key makes the window fullscreen, 1920 x 1080" wait_geometry "0 0 1920 1080"
        sleep 0.5
        import -window root "$R/fullscreen-$name.png"
        check "$renderer: fullscreen after $key shows the frame sharp-scaled to 1920 x 960, bars black" \
            "$CHECK" sharp "$R/frame.png" "$R/fullscreen-$name.png" 0 60 1920 960 2
        check "$renderer: the pointer is hidden over the bar at the top" pointer_hidden 960 20
        check "$renderer: and over the bar at the bottom" pointer_hidden 100 1070
        press "$key"
        check "$renderer: $key again gives the window back where it was" wait_geometry "360 240 1200 600"
        sleep 0.5
        import -window root "$R/back-$name.png"
        "$CHECK" crop "$R/back-$name.png" 360 240 1200 600 "$R/back-$name-window.png" >/dev/null
        check "$renderer: back in the window after $key, the same picture as before" \
            "$CHECK" same "$R/back-$name-window.png" "$R/frame.png"
    done
    finish "$renderer on 1920 x 1080"

    # --- 3840 x 2160 at Xft.dpi 192: twice the size, nearest neighbour -----
    start 3840x2160x24 "Xft.dpi: 192" "$renderer" "$R/still-2160.log"
    check "$renderer: at Xft.dpi 192 on 3840 x 2160 the window opens at 2400 x 1200 in the middle" \
        wait_geometry "720 480 2400 1200"
    check "$renderer: the game says why" grep -q 'DISPLAY: shown at 2400x1200, scaled by Xft.dpi' "$R/still-2160.log"
    import -window root "$R/twice.png"
    "$CHECK" crop "$R/twice.png" 720 480 2400 1200 "$R/twice-window.png" >/dev/null
    check "$renderer: its screenshot is the frame enlarged twice by nearest neighbour" \
        "$CHECK" whole "$R/frame.png" "$R/twice-window.png" 2 0 0
    finish "$renderer on 3840 x 2160"
done

# --- The canvas with no shared memory: the same pictures -------------------
R="$OUT/software"
start 1920x1080x24 "" software "$R/still-noshm.log" "-extension MIT-SHM"
check "software without shared memory: the window is 1200 x 600 in the middle" wait_geometry "360 240 1200 600"
import -window root "$R/noshm.png"
"$CHECK" crop "$R/noshm.png" 360 240 1200 600 "$R/noshm-window.png" >/dev/null
check "software without shared memory: the same picture as with it" "$CHECK" same "$R/noshm-window.png" "$R/frame.png"
press F11
check "software without shared memory: F11 makes the window fullscreen" wait_geometry "0 0 1920 1080"
sleep 0.5
import -window root "$R/noshm-fullscreen.png"
check "software without shared memory: fullscreen the same picture as with it" \
    "$CHECK" same "$R/noshm-fullscreen.png" "$R/fullscreen-F11.png"
finish "software without shared memory"

if [ "$FAILED" -ne 0 ]; then
    echo "screen_scale: FAILED (screenshots in $OUT)"
    exit 1
fi
echo "screen_scale: passed"
