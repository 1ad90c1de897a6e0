#!/usr/bin/env bash
# The real program in a real window: Korvel under Xvfb with openbox, driven with xdotool, its
# screen checked pixel by pixel in screenshots, its sound through SDL's disk audio driver.
#
#   real_window_test.sh path/to/korvel
#
# Exit code 0: passed; 1: failed; 77: skipped (a tool is missing or no X server could start).
# Set KORVEL_SHOT_DIR to keep the screenshots.
set -u

KORVEL=${1:?usage: real_window_test.sh path/to/korvel}
STATUS_CAPTION='Korvel  第 1 关  得分: 0  进度: 0/10'

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in Xvfb openbox xdotool xwininfo xdpyinfo wmctrl import convert timeout; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
if [ ! -x "$KORVEL" ]; then
    echo "FAIL: $KORVEL is not an executable program"
    exit 1
fi

WORK=$(mktemp -d)
PIDS=()
FAILURES=0

cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${PIDS[@]}"; do
        wait "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

pass() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}

# Polls `command...` every 0.2 s for up to `seconds`.
wait_until() {
    local seconds=$1
    shift
    local tries=$((seconds * 5))
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.2
        tries=$((tries - 1))
    done
    return 1
}

# --- An X server and a window manager of our own ----------------------------------------------

start_x() {
    local n pid
    for n in 95 96 97 98 99; do
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
        pid=$!
        if wait_until 5 env DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
            PIDS+=("$pid")
            export DISPLAY=":$n"
            return 0
        fi
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    return 1
}

start_x || skip "Xvfb could not start on any display from :95 to :99 ($(tail -1 "$WORK/xvfb.log" 2>/dev/null))"
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=("$!")
wait_until 5 wmctrl -m >/dev/null 2>&1 || skip "openbox did not start"

# --- Helpers on the program's window ------------------------------------------------------------

KORVEL_PID=""
WINDOW=""
OX=0  # the client area's top-left corner on the screen
OY=0
SHOT=0

start_korvel() {
    local audio=$1
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$KORVEL" >"$WORK/korvel.log" 2>&1 &
    KORVEL_PID=$!
    PIDS+=("$KORVEL_PID")
    WINDOW=$(timeout 10 xdotool search --sync --name '^Korvel$' 2>/dev/null | head -1)
    if [ -z "$WINDOW" ]; then
        fail "no window named Korvel appeared ($(tail -3 "$WORK/korvel.log"))"
        return 1
    fi
    # xwininfo gives the client's absolute position (xdotool's geometry counts the frame twice).
    OX=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {print $4}')
    OY=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left Y/ {print $4}')
    return 0
}

# Waits up to `seconds` for the program to end; EXIT_CODE is its exit code, or "timeout".
EXIT_CODE=""
wait_exit() {
    local tries=$(($1 * 5))
    EXIT_CODE=timeout
    while [ "$tries" -gt 0 ]; do
        if ! kill -0 "$KORVEL_PID" 2>/dev/null; then
            wait "$KORVEL_PID"
            EXIT_CODE=$?
            return
        fi
        sleep 0.2
        tries=$((tries - 1))
    done
}

shot() {
    import -window root "$WORK/shot.png" 2>/dev/null || return 1
    if [ -n "${KORVEL_SHOT_DIR:-}" ]; then
        SHOT=$((SHOT + 1))
        mkdir -p "$KORVEL_SHOT_DIR" && cp "$WORK/shot.png" "$KORVEL_SHOT_DIR/shot$SHOT.png"
    fi
}

# The colour "r,g,b" of client pixel (x, y) in the last screenshot.
pixel() {
    convert "$WORK/shot.png" -crop "1x1+$((OX + $1))+$((OY + $2))" -depth 8 txt:- 2>/dev/null |
        tail -1 | sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1,\2,\3/p'
}

# How many pixels of colour "r,g,b" the client rectangle x y width height holds.
count_colour() {
    convert "$WORK/shot.png" -crop "$3x$4+$((OX + $1))+$((OY + $2))" -depth 8 txt:- 2>/dev/null |
        grep -c "^[^(]*($5[,)]"
}

# Takes a screenshot and tests that every "x y r,g,b" triple given holds.
screen_shows() {
    shot || return 1
    while [ $# -ge 3 ]; do
        [ "$(pixel "$1" "$2")" = "$3" ] || return 1
        shift 3
    done
    return 0
}

screen_has() {  # x y width height colour minimum
    shot && [ "$(count_colour "$1" "$2" "$3" "$4" "$5")" -ge "$6" ]
}

caption_is() { [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" = "$1" ]; }

other_window_of_korvel() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$KORVEL_PID" 2>/dev/null); do
        [ "$id" != "$WINDOW" ] && return 0
    done
    return 1
}

GREEN_TITLE=0,170,0
WHITE=255,255,255
BLACK=0,0,0
FRAME=0,128,0
BRICK_FILL=192,192,192
BRICK_OUTLINE=128,128,128
SERPENT=0,255,0

# --- A game: title, hover, intro, steps, a crash, the game-over dialog, quit --------------------

xdotool mousemove 5 5  # away from the window, so that the program starts with no frame
AUDIO="$WORK/audio.raw"
if start_korvel "$AUDIO"; then
    if wait_until 10 screen_has 200 60 650 110 "$GREEN_TITLE" 100; then
        pass "the title in green"
    else
        fail "no green title pixels (0,170,0)"
    fi
    if screen_has 345 250 115 185 "$WHITE" 100; then
        pass "the menu labels in white"
    else
        fail "no white label pixels"
    fi
    if screen_shows 397 240 "$BLACK" 335 262 "$BLACK"; then
        pass "no frame before the mouse comes"
    else
        fail "a frame is drawn before the mouse entered an entry"
    fi

    xdotool mousemove $((OX + 395)) $((OY + 267))
    if wait_until 5 screen_shows 397 240 "$FRAME" 335 262 "$FRAME" 460 262 "$FRAME" 397 285 "$FRAME"; then
        pass "hovering the start entry draws the dark green frame"
    else
        fail "no dark green frame (0,128,0) around the start entry (at (397,240): $(pixel 397 240))"
    fi

    xdotool click 1
    if wait_until 5 screen_shows 5 5 "$BRICK_FILL" 5 1 "$BRICK_OUTLINE" 175 315 "$BRICK_FILL" 175 311 "$BRICK_OUTLINE" 645 315 "$BRICK_FILL"; then
        pass "the click leads to the board: grey border and the level-1 wall"
    else
        fail "no board after the click (brick at (5,5): $(pixel 5 5), wall at (175,315): $(pixel 175 315))"
    fi

    if wait_until 6 caption_is "$STATUS_CAPTION"; then
        pass "the caption is the status line"
    else
        fail "the caption reads '$(xdotool getwindowname "$WINDOW")'"
    fi
    if wait_until 3 screen_has 10 10 200 40 "$SERPENT" 10; then
        pass "the serpent is drawn in green"
    else
        fail "no green serpent pixels (0,255,0)"
    fi

    # Up into the top border: two steps up, the third ends the game.
    xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1 || xdotool windowfocus --sync "$WINDOW"
    xdotool key Up
    if wait_until 10 other_window_of_korvel; then
        pass "the game-over dialog appears"
        shot
        sleep 0.5
        xdotool key Tab Tab Return  # from "再来一局" over "回主界面" to "退出游戏"
        wait_exit 5
        if [ "$EXIT_CODE" = 0 ]; then
            pass "choosing quit ends the program with 0"
        else
            fail "after choosing quit: exit code $EXIT_CODE"
        fi
    else
        fail "no game-over dialog after steering into the border"
    fi
    if kill -0 "$KORVEL_PID" 2>/dev/null; then
        kill "$KORVEL_PID"
        wait "$KORVEL_PID" 2>/dev/null
    fi

    # The title music went to the disk audio file: not just silence (0 or 128 bytes).
    if [ -s "$AUDIO" ] && [ "$(tr -d '\000\200' <"$AUDIO" | head -c 200000 | wc -c)" -gt 1000 ]; then
        pass "the audio device received sound"
    else
        fail "the disk audio file holds no sound ($(stat -c %s "$AUDIO" 2>/dev/null || echo 0) bytes)"
    fi
fi

# --- Closing the window ---------------------------------------------------------------------

if start_korvel "$WORK/audio2.raw"; then
    wait_until 10 screen_has 200 60 650 110 "$GREEN_TITLE" 100
    wmctrl -i -c "$WINDOW"  # the close box, through the window manager
    wait_exit 5
    if [ "$EXIT_CODE" = 0 ]; then
        pass "closing the window ends the program with 0"
    else
        fail "after closing the window: exit code $EXIT_CODE"
    fi
fi

if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
exit 0
