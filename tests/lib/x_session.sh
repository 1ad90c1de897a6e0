# What the shell tests that drive the real program on a display of their own share: tools or a
# skip (exit code 77), a scratch folder, Xvfb on a free display and openbox, ended by PID at
# exit, polling with a time limit, the program's windows, screenshots and their pixels, and the
# ok/FAIL tally. Sourced by bash scripts that `set -u`:
#
#   . "$(dirname "$0")/../lib/x_session.sh"
#
# WORK is the folder for logs and screenshots (make_scratch makes a temporary one); OX, OY are
# the client area's top-left corner on the screen, for the client-relative pixel helpers.

SKIP_LABEL=${SKIP_LABEL:-SKIP}
PIDS=()          # ended with SIGTERM at exit, then waited for
FAILURES=0
WORK=${WORK:-}
SCRATCH=""       # removed at exit
SHOT_FILE=""     # the last screenshot; "$WORK/shot.png" when empty
SHOT_NAME=shot   # copies in KORVEL_SHOT_DIR are SHOT_NAME1.png, SHOT_NAME2.png, ...
SHOT_COUNT=0
OX=0
OY=0
KORVEL_PID=""
EXIT_CODE=""

skip() {
    echo "$SKIP_LABEL: $*"
    exit 77
}

pass() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}

# The tally: exit code 1 when a check failed, 0 otherwise.
finish() {
    if [ "$FAILURES" -gt 0 ]; then
        echo "$FAILURES check(s) failed"
        exit 1
    fi
    echo "all checks passed"
    exit 0
}

# Skips unless every tool named is on the PATH.
require_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (tools/install-deps.sh test)"
    done
}

# Fails at once when the program under test is not there: that is no reason to skip.
require_program() {
    if [ ! -x "$1" ]; then
        echo "FAIL: $1 is not an executable program"
        exit 1
    fi
}

make_scratch() {
    WORK=$(mktemp -d)
    SCRATCH=$WORK
}

# Ends what we started, by PID: SIGTERM to each (they ignore SIGINT in the background), then
# waits for them all.
stop_processes() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    PIDS=()
}

# At exit: the script's cleanup_before_stop, our processes, its cleanup_after_stop, the scratch.
x_session_exit() {
    declare -F cleanup_before_stop >/dev/null && cleanup_before_stop
    stop_processes
    declare -F cleanup_after_stop >/dev/null && cleanup_after_stop
    [ -z "$SCRATCH" ] || rm -rf "$SCRATCH"
}
trap x_session_exit EXIT

# Microseconds since the epoch, from bash itself (no process).
now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

# Polls `command...` every 0.2 s until it succeeds or `seconds` (a whole number) have passed on
# the clock, however long each try takes; the last try starts before the time is up.
wait_until() {
    local deadline=$(($(now_us) + $1 * 1000000))
    shift
    while :; do
        "$@" && return 0
        [ "$(now_us)" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# Waits up to `seconds` for process PID (default KORVEL_PID) to end; EXIT_CODE is its exit
# code, or "timeout".
wait_exit() {
    local deadline=$(($(now_us) + $1 * 1000000)) pid=${2:-$KORVEL_PID}
    EXIT_CODE=timeout
    while [ "$(now_us)" -lt "$deadline" ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            EXIT_CODE=$?
            return
        fi
        sleep 0.2
    done
}

# Xvfb of `size` (WIDTHxHEIGHT) on a display it picks itself, so that parallel runs never
# collide; DISPLAY names it. `name` names its files in WORK. Skips when it does not start.
start_xvfb() {
    local size=$1 name=$2
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$WORK/$name.display" \
        >"$WORK/$name.log" 2>&1 &
    PIDS+=("$!")
    wait_until 10 test -s "$WORK/$name.display" ||
        skip "Xvfb did not start ($(tail -1 "$WORK/$name.log"))"
    export DISPLAY=":$(head -1 "$WORK/$name.display")"
}

# openbox on DISPLAY, given up to `seconds` to take charge. Skips when it does not.
start_openbox() {
    local name=$1 seconds=$2
    openbox >"$WORK/$name.openbox.log" 2>&1 &
    PIDS+=("$!")
    wait_until "$seconds" wmctrl -m >/dev/null 2>&1 || skip "openbox did not start"
}

# Xvfb with openbox, openbox given 5 s.
start_desktop() {
    start_xvfb "$1" "$2"
    start_openbox "$2" 5
}

# The first window named by the regular expression that appears within `seconds`, or nothing.
find_window() {
    timeout "$2" xdotool search --sync --name "$1" 2>/dev/null | head -1
}

# OX, OY, CLIENT_W, CLIENT_H of window ID's client area, from xwininfo (the absolute position:
# xdotool's geometry counts the frame twice).
read_client_geometry() {
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "OX=" $4}
        /Absolute upper-left Y/ {print "OY=" $4} /Width:/ {print "CLIENT_W=" $2}
        /Height:/ {print "CLIENT_H=" $2}')"
}

# Starts `command...` in the background as KORVEL_PID, its output in WORK/korvel.log, and
# waits up to `seconds` for its window named Korvel: WINDOW, and its client area's OX, OY,
# CLIENT_W, CLIENT_H. Returns 1 when no such window appears.
WINDOW=""
start_program() {
    local seconds=$1
    shift
    "$@" >"$WORK/korvel.log" 2>&1 &
    KORVEL_PID=$!
    PIDS+=("$KORVEL_PID")
    WINDOW=$(find_window '^Korvel$' "$seconds")
    [ -n "$WINDOW" ] || return 1
    read_client_geometry "$WINDOW"
}

# A visible window of process KORVEL_PID other than `main`; OTHER names it.
OTHER=""
other_window() {
    local main=$1 id
    for id in $(xdotool search --onlyvisible --pid "$KORVEL_PID" 2>/dev/null); do
        if [ "$id" != "$main" ]; then
            OTHER=$id
            return 0
        fi
    done
    return 1
}

# Gives window ID the keyboard.
focus_window() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
}

# A screenshot of the whole screen in SHOT_FILE (a PPM, which screen_pixels reads), copied as
# PNG to KORVEL_SHOT_DIR when that is set.
shot() {
    local file=${SHOT_FILE:-$WORK/shot.ppm}
    import -window root -depth 8 "ppm:$file" 2>/dev/null || return 1
    if [ -n "${KORVEL_SHOT_DIR:-}" ]; then
        SHOT_COUNT=$((SHOT_COUNT + 1))
        mkdir -p "$KORVEL_SHOT_DIR" && convert "$file" "$KORVEL_SHOT_DIR/$SHOT_NAME$SHOT_COUNT.png"
    fi
}

# The answers of screen_pixels (at, count, box queries) about the last screenshot, one a line.
ask_shot() { "$SCREEN_PIXELS" "${SHOT_FILE:-$WORK/shot.ppm}" "$@"; }

# The colour "r,g,b" of screen pixel (x, y) in the last screenshot.
screen_pixel() { ask_shot at "$1" "$2"; }

# The colour "r,g,b" of client pixel (x, y) in the last screenshot.
pixel() { screen_pixel $((OX + $1)) $((OY + $2)); }

# How many pixels of colour "r,g,b" the client rectangle x y width height holds in the last
# screenshot.
count_colour() { ask_shot count $((OX + $1)) $((OY + $2)) "$3" "$4" "$5"; }

# Takes a screenshot and tests that every screen "x y r,g,b" triple given holds, all of them
# read from the screenshot in one go.
screen_shows_at() {
    shot || return 1
    local queries=() expected=() answers
    while [ $# -ge 3 ]; do
        queries+=(at "$1" "$2")
        expected+=("$3")
        shift 3
    done
    answers=$(ask_shot "${queries[@]}") || return 1
    [ "$answers" = "$(printf '%s\n' "${expected[@]}")" ]
}

# The same with client triples.
screen_shows() {
    local triples=()
    while [ $# -ge 3 ]; do
        triples+=($((OX + $1)) $((OY + $2)) "$3")
        shift 3
    done
    screen_shows_at "${triples[@]}"
}

# Takes a screenshot and tests that the client rectangle x y width height holds at least
# `minimum` pixels of colour "r,g,b".
screen_has() {  # x y width height colour minimum
    shot && [ "$(count_colour "$1" "$2" "$3" "$4" "$5")" -ge "$6" ]
}

# Takes a screenshot and tests that the title is shown in its green: at least TITLE_MIN_PIXELS
# in its band and none above it, in one reading of the screenshot.
title_shown() {
    shot || return 1
    local counts
    # shellcheck disable=SC2086  # TITLE_BAND is "x y width height"
    counts=$(count_title_band $TITLE_BAND) || return 1
    set -- $counts
    [ $# -eq 2 ] && [ "$1" -ge "$TITLE_MIN_PIXELS" ] && [ "$2" -eq 0 ]
}
count_title_band() {  # x y width height: the band's green pixels, then those above the title
    ask_shot count $((OX + $1)) $((OY + $2)) "$3" "$4" "$TITLE_GREEN" \
        count "$OX" "$OY" "${CLIENT_W:-800}" $((TITLE_TOP - 5)) "$TITLE_GREEN" | tr '\n' ' '
}

# The "x y colour" triples for screen_shows of entry NAME's (START, HELP, ...) hover frame in
# `colour`: the middles of its four edges, or of its top edge alone with `top`.
frame_checks() {
    local name=${1}_FRAME colour=$2
    [ "${3:-}" = top ] && name=${1}_FRAME_TOP
    local points=(${!name}) i
    for ((i = 0; i < ${#points[@]}; i += 2)); do
        echo "${points[i]} ${points[i + 1]} $colour"
    done
}

# --- The program's screen facts and the screenshot reader ---------------------------------------

# Built with the program (KORVEL_SCREEN_TOOLS, which CTest sets to its own build's; else the
# build folder of the program under test, the script's first argument; else build/):
# screen_facts.sh holds the colours, the title's place and each menu entry's point and frame,
# from view/'s tables.
if [ -z "${KORVEL_SCREEN_TOOLS:-}" ]; then
    if [ -n "${1:-}" ] && [ -f "$1" ] && [ -d "$(dirname "$1")/tests/screen" ]; then
        KORVEL_SCREEN_TOOLS=$(cd "$(dirname "$1")/tests/screen" && pwd)
    else
        KORVEL_SCREEN_TOOLS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/tests/screen
    fi
fi
SCREEN_PIXELS=$KORVEL_SCREEN_TOOLS/screen_pixels
if [ ! -r "$KORVEL_SCREEN_TOOLS/screen_facts.sh" ] || [ ! -x "$SCREEN_PIXELS" ]; then
    echo "FAIL: no screen facts or screen_pixels in $KORVEL_SCREEN_TOOLS (make build)"
    exit 1
fi
. "$KORVEL_SCREEN_TOOLS/screen_facts.sh"
