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

# Polls `command...` every 0.2 s for up to `seconds`.
wait_until() {
    local tries=$(($1 * 5))
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.2
        tries=$((tries - 1))
    done
    return 1
}

# Waits up to `seconds` for process PID (default KORVEL_PID) to end; EXIT_CODE is its exit
# code, or "timeout".
wait_exit() {
    local tries=$(($1 * 5)) pid=${2:-$KORVEL_PID}
    EXIT_CODE=timeout
    while [ "$tries" -gt 0 ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            EXIT_CODE=$?
            return
        fi
        sleep 0.2
        tries=$((tries - 1))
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

# A screenshot of the whole screen in SHOT_FILE, copied to KORVEL_SHOT_DIR when that is set.
shot() {
    local file=${SHOT_FILE:-$WORK/shot.png}
    import -window root "$file" 2>/dev/null || return 1
    if [ -n "${KORVEL_SHOT_DIR:-}" ]; then
        SHOT_COUNT=$((SHOT_COUNT + 1))
        mkdir -p "$KORVEL_SHOT_DIR" && cp "$file" "$KORVEL_SHOT_DIR/$SHOT_NAME$SHOT_COUNT.png"
    fi
}

# The colour "r,g,b" of screen pixel (x, y) in the last screenshot.
screen_pixel() {
    convert "${SHOT_FILE:-$WORK/shot.png}" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        tail -1 | sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# The colour "r,g,b" of client pixel (x, y) in the last screenshot.
pixel() { screen_pixel $((OX + $1)) $((OY + $2)); }

# How many pixels of colour "r,g,b" the client rectangle x y width height holds in the last
# screenshot.
count_colour() {
    convert "${SHOT_FILE:-$WORK/shot.png}" -crop "$3x$4+$((OX + $1))+$((OY + $2))" -depth 8 \
        txt:- 2>/dev/null | grep -c "^[^(]*($5[,)]"
}

# Takes a screenshot and tests that every client "x y r,g,b" triple given holds.
screen_shows() {
    shot || return 1
    while [ $# -ge 3 ]; do
        [ "$(pixel "$1" "$2")" = "$3" ] || return 1
        shift 3
    done
    return 0
}

# Takes a screenshot and tests that the client rectangle x y width height holds at least
# `minimum` pixels of colour "r,g,b".
screen_has() {  # x y width height colour minimum
    shot && [ "$(count_colour "$1" "$2" "$3" "$4" "$5")" -ge "$6" ]
}
