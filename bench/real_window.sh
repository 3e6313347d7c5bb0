#!/usr/bin/env bash
# The game where the player sees it: a real X window (Xvfb, SDL's x11 video
# driver), driven by xdotool through a fixed script, measured by the timed
# build of the game (bench_real_window_game, see bench/real_window/).
#
#   bench/real_window.sh [-r ROUNDS] [-s STARTS] [-p PLACEMENTS] [-g SCREEN] [-o DIR] NAME=BINARY[,VAR=VALUE...] ...
#
# Each NAME=BINARY is one configuration: a bench_real_window_game binary and
# optional environment settings for it (e.g. an older build to compare, or
# SDL_RENDER_DRIVER=opengl). Two settings are the script's own: XFT_DPI=N
# merges "Xft.dpi: N" into the X server's resources (with xrdb) before the
# game starts, as a desktop scaled by N / 96 does; F11=1 presses F11 once
# the window is up, for the walk in fullscreen. A BINARY ending in .exe is the Windows build
# (./scripts/windows.sh --check puts it in build-windows/check/), run by
# Wine in a fresh prefix under the output folder, with a Wine server kept
# running for the whole benchmark, as on a desktop where Wine is in use;
# the server's own CPU time over the walk is reported beside the game's. Placements: "all" (every core) and "pinned"
# (the game and the X server both on cores 0 and 1, as on a two-core
# machine). Rounds alternate: round 1 of every configuration and placement,
# then round 2, ..., so that a noisy moment of the shared machine falls on
# all of them alike. The figures are medians over the rounds.
#
#   -r ROUNDS      walking rounds per configuration and placement (default 3):
#                  Z, Z into play, then the walk below (about 27 s), Escape
#   -s STARTS      start-up rounds per configuration and placement (default
#                  10): start, first presented frame, exit
#   -p PLACEMENTS  comma-separated, default "all,pinned"
#   -g SCREEN      the X server's screen, WIDTHxHEIGHTxDEPTH (default 1280x720x24)
#   -o DIR         reports and the summary (default build/real-window)
#
# Run from the repository root (the game reads gfx/ and sfx/ from there).
# Needs Xvfb, xdotool and taskset.
set -uo pipefail

ROUNDS=3
STARTS=10
PLACEMENTS="all,pinned"
OUT=build/real-window
SCREEN=1280x720x24
while getopts "r:s:p:g:o:" opt; do
    case $opt in
        r) ROUNDS=$OPTARG ;;
        s) STARTS=$OPTARG ;;
        p) PLACEMENTS=$OPTARG ;;
        g) SCREEN=$OPTARG ;;
        o) OUT=$OPTARG ;;
        *) sed -n '2,30p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || { sed -n '2,30p' "$0"; exit 2; }
for tool in Xvfb xdotool taskset; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 1; }
done

NAMES=()
declare -A BINARY ENVS XFT_DPI FULLSCREEN_KEY
for config in "$@"; do
    name=${config%%=*}
    rest=${config#*=}
    bin=${rest%%,*}
    envs=""
    [ "$rest" != "$bin" ] && envs=${rest#*,}
    XFT_DPI[$name]=""
    FULLSCREEN_KEY[$name]=""
    kept=()
    IFS=, read -r -a settings <<<"$envs"
    for setting in "${settings[@]}"; do
        case $setting in
            XFT_DPI=*) XFT_DPI[$name]=${setting#XFT_DPI=} ;;
            F11=1) FULLSCREEN_KEY[$name]=F11 ;;
            *) kept+=("$setting") ;;
        esac
    done
    envs=$(IFS=,; echo "${kept[*]}")
    if [ -n "${XFT_DPI[$name]}" ] && ! command -v xrdb >/dev/null 2>&1; then
        echo "xrdb is not installed (x11-xserver-utils), which XFT_DPI needs"
        exit 1
    fi
    case $bin in
        *.exe) [ -f "$bin" ] || { echo "$bin is missing"; exit 1; } ;;
        *) [ -x "$bin" ] || { echo "$bin is not an executable"; exit 1; } ;;
    esac
    NAMES+=("$name")
    BINARY[$name]=$bin
    ENVS[$name]=${envs//,/ }
done
IFS=, read -r -a PLACES <<<"$PLACEMENTS"
ALL_CPUS="0-$(($(nproc --all) - 1))"

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
XVFB_PID=""
GAME_PID=""
WINESERVER_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill -KILL "$GAME_PID" 2>/dev/null
    [ -n "$WINESERVER_PID" ] && wineserver -k 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT

. "$(dirname "$0")/../tests/e2e/x_session.sh"
start_xvfb "$OUT" "$SCREEN" || { echo "$XVFB_FAILURE"; exit 1; }

# The Windows configurations' Wine: a fresh prefix and its server, started
# here (in the foreground of its own process, so its CPU time can be read).
for name in "${NAMES[@]}"; do
    case ${BINARY[$name]} in *.exe) ;; *) continue ;; esac
    . "$(dirname "$0")/../tests/windows/wine_session.sh"
    rm -rf "$OUT/wine-prefix"
    use_wine_prefix "$OUT/wine-prefix"
    wineboot -i >"$OUT/wineboot.log" 2>&1 || { echo "wineboot failed (see $OUT/wineboot.log)"; exit 1; }
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    wineserver -f -p >"$OUT/wineserver.log" 2>&1 &
    WINESERVER_PID=$!
    break
done

# CPU time (user + system, in clock ticks) a process has used so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

key() {
    xdotool keydown "$1"
    sleep "$2"
    xdotool keyup "$1"
    sleep 0.25
}

# The fixed script: into play, then walks along and across the island's
# north-west (harvesting whatever lies in the way) with one screen shake.
walk() {
    sleep 1
    key z 0.2; sleep 1.2      # title, then its 41-frame fade
    key z 0.2; sleep 0.8      # instructions, then the 25-frame pause
    key Down 2.5
    key Right 4
    key Down 3
    key q 0.1                 # a screen shake with the quake sound
    key Left 3
    key Up 3
    key Right 4
    key Down 3
    key Left 3
}

# run NAME PLACEMENT MODE ROUND: one start of the game; its report line is
# appended to $OUT/NAME.PLACEMENT.MODE.
run() {
    local name=$1 place=$2 mode=$3 round=$4
    local report="$OUT/$name.$place.$mode.$round.txt" log="$OUT/$name.$place.$mode.$round.log"
    local cpus=$ALL_CPUS quit=()
    [ "$place" = pinned ] && cpus=0,1
    [ "$mode" = start ] && quit=(--quit-after=1)
    taskset -pc "$cpus" "$XVFB_PID" >/dev/null
    [ -n "$WINESERVER_PID" ] && taskset -pc "$cpus" "$WINESERVER_PID" >/dev/null
    rm -f "$report"
    # The Windows build has no x11 video driver: SDL on Windows draws
    # through Wine's windows, whatever it is told.
    # The X resources this configuration's desktop scale asks for, or none.
    if [ -n "${XFT_DPI[$name]}" ]; then
        printf 'Xft.dpi: %s\n' "${XFT_DPI[$name]}" | xrdb -merge -
    elif command -v xrdb >/dev/null 2>&1; then
        xrdb -remove 2>/dev/null
    fi
    local launch=("${BINARY[$name]}") video=(SDL_VIDEODRIVER=x11)
    case ${BINARY[$name]} in *.exe) launch=(wine "${BINARY[$name]}") video=(-u SDL_VIDEODRIVER) ;; esac
    # shellcheck disable=SC2086
    env "${video[@]}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null ${ENVS[$name]} \
        taskset -c "$cpus" "${launch[@]}" --report="$report" --t0="$(date +%s%N)" "${quit[@]}" \
        >"$log" 2>&1 &
    GAME_PID=$!
    if [ "$mode" = walk ]; then
        local wid=""
        for _ in $(seq 200); do
            wid=$(xdotool search --onlyvisible --name '^VX-417 - Pebbleheart$' 2>/dev/null | head -n 1)
            [ -n "$wid" ] && break
            sleep 0.05
        done
        [ -n "$wid" ] || { echo "  $name $place: no window"; kill -KILL "$GAME_PID"; wait "$GAME_PID"; return; }
        timeout 10 xdotool windowfocus --sync "$wid" >/dev/null 2>&1
        [ -n "${FULLSCREEN_KEY[$name]}" ] && key "${FULLSCREEN_KEY[$name]}" 0.2
        local x0 x1 w0=0 w1=0
        x0=$(ticks "$XVFB_PID")
        [ -n "$WINESERVER_PID" ] && w0=$(ticks "$WINESERVER_PID")
        walk
        x1=$(ticks "$XVFB_PID")
        [ -n "$WINESERVER_PID" ] && w1=$(ticks "$WINESERVER_PID")
        key Escape 0.2
    fi
    for _ in $(seq 150); do
        kill -0 "$GAME_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
    if [ ! -s "$report" ]; then
        echo "  $name $place $mode $round: no report (see $log)"
        return
    fi
    local line
    line=$(cat "$report")
    if [ "$mode" = walk ]; then
        local seconds
        seconds=$(awk -v l="$line" 'BEGIN { n = split(l, kv, " "); for (i = 1; i <= n; i++) {
            split(kv[i], p, "="); v[p[1]] = p[2] } print v["play_frames"] / 60 }')
        share() { awk -v a="$1" -v b="$2" -v s="$seconds" -v hz="$(getconf CLK_TCK)" \
            'BEGIN { printf "%.3f", (s > 0 ? (b - a) / hz / s : 0) }'; }
        line="$line xvfb_share=$(share "$x0" "$x1")"
        case ${BINARY[$name]} in *.exe) line="$line wineserver_share=$(share "$w0" "$w1")" ;; esac
    fi
    echo "$line" >>"$OUT/$name.$place.$mode"
    echo "  $name $place $mode $round: $line"
}

# median FILE KEY: the median of KEY=value over the lines of FILE.
median() {
    [ -s "$1" ] || { echo "-"; return; }
    awk -v k="$2" '{ for (i = 1; i <= NF; i++) { split($i, p, "="); if (p[1] == k) print p[2] } }' "$1" |
        sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2];
            else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
field() { awk -v k="$2" '{ for (i = 1; i <= NF; i++) { split($i, p, "="); if (p[1] == k) { print p[2]; exit } } }' "$1"; }

for name in "${NAMES[@]}"; do
    for place in "${PLACES[@]}"; do rm -f "$OUT/$name.$place.walk" "$OUT/$name.$place.start"; done
done
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)" | tee "$OUT/summary.md"
for ((r = 1; r <= STARTS; r++)); do
    for place in "${PLACES[@]}"; do
        for name in "${NAMES[@]}"; do run "$name" "$place" start "$r"; done
    done
done
for ((r = 1; r <= ROUNDS; r++)); do
    for place in "${PLACES[@]}"; do
        for name in "${NAMES[@]}"; do run "$name" "$place" walk "$r"; done
    done
done
{
    echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    echo "Medians: $STARTS start-up rounds, $ROUNDS walking rounds."
    echo
    echo "| configuration | cores | renderer | window | first frame ms | play frames | interval p50 ms | p95 ms | max ms | CPU ms/frame | game thread CPU ms/frame | CPU share of one core | X server share | Wine server share | peak MiB |"
    echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
    for name in "${NAMES[@]}"; do
        for place in "${PLACES[@]}"; do
            w="$OUT/$name.$place.walk" s="$OUT/$name.$place.start"
            renderer=$(field "$w" renderer 2>/dev/null)
            [ -n "$renderer" ] || renderer=$(field "$s" renderer 2>/dev/null)
            window=$(field "$w" window 2>/dev/null)
            echo "| $name | $place | ${renderer:--} | ${window:--} | $(median "$s" first_frame_ms) | $(median "$w" play_frames) |" \
                "$(median "$w" p50_ms) | $(median "$w" p95_ms) | $(median "$w" max_ms) |" \
                "$(median "$w" cpu_ms_per_frame) | $(median "$w" main_cpu_ms_per_frame) | $(median "$w" cpu_share) |" \
                "$(median "$w" xvfb_share) |" \
                "$(median "$w" wineserver_share) |" \
                "$(median "$w" peak_rss_mib) |"
        done
    done
} | tee -a "$OUT/summary.md"
