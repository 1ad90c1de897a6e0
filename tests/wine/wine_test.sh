#!/usr/bin/env bash
# Our Windows build under Debian's wine (32-bit), on Xvfb with openbox in a zh_CN.UTF-8 locale:
# the title screen, a click on the start entry, the status caption, quitting with Esc and OK.
# Three of its screens are compared pixel by pixel with what our layer draws at the same moment
# (board_snapshot.cpp): the title screen with the hover frame and its text, the board of
# level 1 at the start of the intro, and the board with the serpent in the first steps.
#
#   wine_test.sh KORVEL_EXE BOARD_TOOL WORK_DIR KNOWN_LIST
#
# WORK_DIR keeps the Wine prefix and the locale between runs (the first wineboot is the slow
# part) and the screenshots, references and diff images of the last run. KNOWN_LIST names the
# differences still expected ("SCENE KIND MAX_PIXELS" lines, see board_diff.h).
# Exit code 0: passed; 1: failed; 77: skipped (wine, a tool or the display is missing).
set -u

EXE=${1:?usage: wine_test.sh KORVEL_EXE BOARD_TOOL WORK_DIR KNOWN_LIST}
TOOL=${2:?usage: wine_test.sh KORVEL_EXE BOARD_TOOL WORK_DIR KNOWN_LIST}
STATE=${3:?usage: wine_test.sh KORVEL_EXE BOARD_TOOL WORK_DIR KNOWN_LIST}
KNOWN=${4:?usage: wine_test.sh KORVEL_EXE BOARD_TOOL WORK_DIR KNOWN_LIST}
STATUS_CAPTION='Korvel  第 1 关  得分: 0  进度: 0/10'

SKIP_LABEL="SKIP (wine check)"
. "$(dirname "$0")/../lib/x_session.sh"
. "$(dirname "$0")/wine_session.sh"
require_tools Xvfb openbox xdotool xwininfo xprop wmctrl import convert timeout flock
require_wine
for file in "$EXE" "$TOOL" "$KNOWN"; do
    if [ ! -e "$file" ]; then
        echo "FAIL: $file does not exist"
        exit 1
    fi
done

EXE=$(cd "$(dirname "$EXE")" && pwd)/$(basename "$EXE")
# This run's logs, screenshots, references and diff images in WORK, kept until the next run.
use_work_folder "$STATE"

# --- The locale: the system's, or one built from the `locales` sources into WORK_DIR ------------

use_chinese_locale "$STATE/locale"

# --- An X server of our own (it picks a free display) and a window manager ---------------------

start_xvfb 1280x1024 xvfb
start_openbox xvfb 10

# --- The prefix: made once, kept in WORK_DIR --------------------------------------------------

if [ ! -e "$STATE/prefix/.korvel-ready" ]; then
    rm -rf "$STATE/prefix"
    echo "wine check: creating the Wine prefix in $STATE/prefix (once)"
    make_wine_prefix
    touch "$STATE/prefix/.korvel-ready"
fi

# --- Helpers on the program's window ------------------------------------------------------------

SHOT_FILE="$WORK/screen.ppm"
SHOT_NAME=wine

# The client area as PPM, for the comparison tool.
client_ppm() {
    convert "$SHOT_FILE" -crop "${CLIENT_W}x${CLIENT_H}+$OX+$OY" +repage "ppm:$1"
}


# Compares the client area of the last screenshot with our layer's drawing of SCENE. With
# TRIES > 1 a differing screen is shot again, up to TRIES shots: a moving scene can be caught
# between two drawing calls of one step (the trailing black square drawn, the board's repaint
# over it not yet), which no single moment of our layer shows; a real difference stays.
compare_scene() {
    local scene=$1 tries=${2:-1} rc
    while :; do
        client_ppm "$WORK/$scene-wine.ppm" || {
            fail "$scene: could not cut the client area out of the screenshot"
            return
        }
        "$TOOL" "$scene" "$WORK/$scene-wine.ppm" "$WORK/$scene" "$KNOWN" >"$WORK/$scene-report.txt" 2>&1
        rc=$?
        tries=$((tries - 1))
        [ "$rc" -ne 0 ] && [ "$tries" -gt 0 ] && shot || break
        echo "    $scene: differs; shooting again ($tries more)"
    done
    sed 's/^/    /' "$WORK/$scene-report.txt"
    for image in wine reference diff; do
        [ -e "$WORK/$scene-$image.ppm" ] && convert "$WORK/$scene-$image.ppm" "$WORK/$scene-$image.png"
    done
    if [ "$rc" -eq 0 ]; then
        pass "$scene: the screen under Wine matches our layer's, or differs only as $KNOWN lists"
    else
        fail "$scene: the screen under Wine differs from our layer's (diff image: $WORK/$scene-diff.png)"
    fi
}

# --- The game: title, hover, click, intro board, caption, quit ----------------------------------

xdotool mousemove 5 5
if ! start_program 30 wine "$EXE"; then
    fail "no window named Korvel appeared within 30 s ($(tail -2 "$WORK/korvel.log"))"
    exit 1
fi
echo "wine check: $(wine --version), display $DISPLAY, client ${CLIENT_W}x${CLIENT_H} at ($OX, $OY)"

check_title_screen

xdotool mousemove $((OX + START_X)) $((OY + START_Y))
if wait_until 5 screen_shows $(frame_checks START "$FRAME"); then
    pass "hovering the start entry draws the dark green frame"
    compare_scene title
else
    fail "no dark green frame ($FRAME) around the start entry (at ($START_FRAME_TOP): $(pixel $START_FRAME_TOP))"
fi

xdotool click 1
if wait_until 5 screen_shows 5 5 "$BRICK_FILL" 175 315 "$BRICK_FILL" 645 315 "$BRICK_FILL"; then
    pass "the click leads to the board: the border and the level-1 wall"
    compare_scene intro
else
    fail "no board after the click (brick at (5, 5): $(pixel 5 5), wall at (175, 315): $(pixel 175 315))"
fi

if wait_until 8 caption_is "$STATUS_CAPTION"; then
    pass "the caption is the status line: $STATUS_CAPTION"
    shot && compare_scene play 3
else
    fail "the caption reads '$(caption)'"
fi

# Esc asks before quitting; OK (the default button) ends the program.
escape_to_box 确认
if [ -n "$BOX" ]; then
    pass "Esc brings up the confirmation box"
    focus_window "$BOX"
    xdotool key Return
    wait_exit 10
    if [ "$EXIT_CODE" = 0 ]; then
        pass "OK ends the program with exit code 0"
    else
        fail "after OK: exit code $EXIT_CODE"
    fi
else
    fail "no confirmation box after Esc"
fi

echo "wine check: screenshots, references and diff images in $WORK"
finish
