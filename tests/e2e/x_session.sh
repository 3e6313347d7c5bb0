# Shared by the scripts that run the game in a real X window (the
# play-through, the display-loss test, the installed launchers' first
# frame, the real-window benchmark). Sourced, not run.

# Starts Xvfb, which picks a free display itself and writes its number to
# fd 3 (the file $1/xvfb.display; its log goes to $1/xvfb.log), with a
# screen of $2 (width x height x depth, 1280x720x24 unless given) and the
# server's own options $3, if any (e.g. "-extension MIT-SHM"). Sets
# XVFB_PID and exports DISPLAY; on failure sets XVFB_FAILURE to why and
# returns 1. Call it directly, not in $(...), so the variables stay set.
#
# The server runs with -noreset: an X server resets when its last client
# leaves, and a client that connects during the reset is refused. The game's
# start-up and the checks here connect and leave one after another, and on
# a busy two-core machine the game then found no X server ("x11 not
# available"). The display is handed out only once a client has reached it
# (xdotool asks the screen's size; without xdotool it is taken on trust).
start_xvfb() {
    local dir=$1 screen=${2:-1280x720x24} options=${3:-}
    rm -f "$dir/xvfb.display"
    # shellcheck disable=SC2086 # the options are words of their own
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset $options 3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local _
    for _ in $(seq 300); do
        [ -s "$dir/xvfb.display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || { XVFB_FAILURE="Xvfb did not start: $(cat "$dir/xvfb.log")"; return 1; }
        sleep 0.1
    done
    [ -s "$dir/xvfb.display" ] || { XVFB_FAILURE="Xvfb did not report its display within 30 s"; return 1; }
    DISPLAY=":$(head -n 1 "$dir/xvfb.display")"
    export DISPLAY
    command -v xdotool >/dev/null 2>&1 || return 0
    for _ in $(seq 50); do
        xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.2
    done
    XVFB_FAILURE="Xvfb reported display $DISPLAY, which took no connection within 10 s"
    kill -KILL "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=""
    return 1
}

# Waits up to $2 seconds for the process $1 (a child of this shell) to end.
# Sets STATUS to its exit status, or to "" when it is still running.
wait_for_exit() {
    local pid=$1 limit=$2 _
    STATUS=""
    for _ in $(seq $((limit * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            STATUS=$?
            return 0
        fi
        sleep 0.1
    done
}

# The place and size of window $1 on its screen: "x y width height".
window_geometry() {
    xdotool getwindowgeometry --shell "$1" 2>/dev/null |
        awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
}
