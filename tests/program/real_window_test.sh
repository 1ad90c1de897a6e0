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

. "$(dirname "$0")/../lib/x_session.sh"
require_tools Xvfb openbox xdotool xwininfo wmctrl import convert timeout
require_program "$KORVEL"
make_scratch

# --- An X server and a window manager of our own ----------------------------------------------

start_desktop 1024x768 x

# --- Helpers on the program's window ------------------------------------------------------------

start_korvel() {
    start_program 10 env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$1" "$KORVEL" && return 0
    fail "no window named Korvel appeared ($(tail -3 "$WORK/korvel.log"))"
    return 1
}

caption_is() { [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" = "$1" ]; }

# --- A game: title, hover, intro, steps, a crash, the game-over dialog, quit --------------------

xdotool mousemove 5 5  # away from the window, so that the program starts with no frame
AUDIO="$WORK/audio.raw"
if start_korvel "$AUDIO"; then
    if wait_until 10 title_shown; then
        pass "the title in green"
    else
        fail "no green title pixels ($TITLE_GREEN)"
    fi
    if screen_has $LABEL_BAND "$LABEL_WHITE" 100; then
        pass "the menu labels in white"
    else
        fail "no white label pixels"
    fi
    if screen_shows $(frame_checks START "$BLACK"); then
        pass "no frame before the mouse comes"
    else
        fail "a frame is drawn before the mouse entered an entry"
    fi

    xdotool mousemove $((OX + START_X)) $((OY + START_Y))
    if wait_until 5 screen_shows $(frame_checks START "$FRAME"); then
        pass "hovering the start entry draws the dark green frame"
    else
        fail "no dark green frame ($FRAME) around the start entry (at ($START_FRAME_TOP): $(pixel $START_FRAME_TOP))"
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
        fail "no green serpent pixels ($SERPENT)"
    fi

    # Up into the top border: two steps up, the third ends the game.
    focus_window "$WINDOW"
    xdotool key Up
    if wait_until 10 other_window "$WINDOW"; then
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
    wait_until 10 title_shown
    wmctrl -i -c "$WINDOW"  # the close box, through the window manager
    wait_exit 5
    if [ "$EXIT_CODE" = 0 ]; then
        pass "closing the window ends the program with 0"
    else
        fail "after closing the window: exit code $EXIT_CODE"
    fi
fi

# --- A signal ---------------------------------------------------------------------------------
# SIGTERM and SIGHUP end the program by the signal, as their default would (status 128 + N), in
# well under the limit here. (SIGINT stays ignored in a script's background job.)

for signal in TERM HUP; do
    if start_korvel "$WORK/audio-$signal.raw"; then
        wait_until 10 title_shown
        kill -"$signal" "$KORVEL_PID"
        wait_exit 3
        expected=$((128 + $(kill -l "$signal")))
        if [ "$EXIT_CODE" = "$expected" ]; then
            pass "SIG$signal ends the program by the signal ($EXIT_CODE)"
        else
            fail "after SIG$signal: exit code $EXIT_CODE, not $expected"
            [ "$EXIT_CODE" != timeout ] || kill -KILL "$KORVEL_PID"
        fi
    fi
done

finish
