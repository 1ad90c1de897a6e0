#!/usr/bin/env bash
# What the window manager is told and where windows land: Korvel under Xvfb with openbox, its
# windows read back with xwininfo and xprop, driven with xdotool.
#
#   window_manager_test.sh path/to/korvel
#
# - On a 1280x1024 screen the main window's client lies at (239, 221), where the platform puts
#   the client of the 807x626 window it centres at (236, 199); the hints say so: a program
#   position with static gravity. A pointer at the screen's centre is then over no entry.
# - The style's close box and no minimise, maximise or sizing: Motif hints. Windows without a
#   sizing border keep their size when the window manager is asked to resize or maximise them
#   (the main window, the help dialog, the confirmation box).
# - On 640x480 and 1024x600 screens the main window is made no larger than the screen allows,
#   as the platform makes a captioned window; the dialogs keep their size.
# - A click counts on a window that has just appeared under a pointer that has not moved.
# - The keypad's arrows steer; owned dialogs are transient dialogs of the main window; the
#   confirmation box (no owner) is a normal window.
# - KORVEL_SCALE=2 and Xft.dpi 192: the window twice the size, pixel blocks, the pointer mapped
#   back; made fullscreen, the board at the largest whole factor, centred.
#
# Exit code 0: passed; 1: failed; 77: skipped (a tool is missing or no X server could start).
set -u

KORVEL=${1:?usage: window_manager_test.sh path/to/korvel}

. "$(dirname "$0")/../lib/x_session.sh"
require_tools Xvfb openbox xdotool xwininfo xprop wmctrl import convert
require_program "$KORVEL"
make_scratch

start_korvel() {
    start_program 10 env SDL_AUDIODRIVER=dummy "$@" "$KORVEL" && return 0
    fail "no window named Korvel appeared ($(tail -3 "$WORK/korvel.log"))"
    return 1
}

# The client's size as xwininfo reads it.
client_size() { xwininfo -id "$1" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}'; }

# Window ID names the main window as its group in WM_HINTS.
in_group() {
    if xprop -id "$1" WM_HINTS | grep -q "group leader: $(printf '0x%x' "$WINDOW")\$"; then
        pass "$2 is of the main window's group"
    else
        fail "$2: $(xprop -id "$1" WM_HINTS | tr '\n\t' '  ')"
    fi
}

# Window ID keeps its client size when resized to 900x700 and when maximised.
keeps_size() {
    local id=$1 what=$2 before after
    before=$(client_size "$id")
    wmctrl -i -r "$id" -e 0,-1,-1,900,700
    sleep 0.5
    after=$(client_size "$id")
    wmctrl -i -r "$id" -b add,maximized_vert,maximized_horz
    sleep 0.5
    after="$after $(client_size "$id")"
    wmctrl -i -r "$id" -b remove,maximized_vert,maximized_horz
    if [ "$after" = "$before $before" ]; then
        pass "$what keeps its size ($before) when resized and when maximised"
    else
        fail "$what: $before, then resized and maximised: $after"
    fi
}

stop_korvel() {
    kill "$KORVEL_PID" 2>/dev/null
    wait "$KORVEL_PID" 2>/dev/null
}

caption_is() { [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" = "$1" ]; }

STATUS_CAPTION='Korvel  第 1 关  得分: 0  进度: 0/10'

# --- Placement and hints at scale 1 -----------------------------------------------------------

start_desktop 1280x1024 plain
xdotool mousemove 640 512  # the screen's centre
if start_korvel; then
    if [ "$OX,$OY" = "239,221" ]; then
        pass "the client lies at (239, 221), where the platform puts it"
    else
        fail "the client lies at ($OX, $OY), not (239, 221)"
    fi
    hints=$(xprop -id "$WINDOW" WM_NORMAL_HINTS)
    if grep -q "program specified location: 239, 221" <<<"$hints" &&
        grep -q "window gravity: Static" <<<"$hints" && ! grep -q "user specified" <<<"$hints"; then
        pass "program-specified position with static gravity"
    else
        fail "WM_NORMAL_HINTS: $(tr '\n\t' '  ' <<<"$hints")"
    fi
    motif=$(xprop -id "$WINDOW" _MOTIF_WM_HINTS)
    actions=$(xprop -id "$WINDOW" _NET_WM_ALLOWED_ACTIONS)
    # Functions: move and close; decorations: border, title, window menu.
    if grep -q "= 0x3, 0x24, 0x1a, 0x0, 0x0" <<<"$motif" && grep -q CLOSE <<<"$actions" &&
        ! grep -qE "MAXIMIZE|RESIZE" <<<"$actions"; then
        pass "the window manager offers close and move, no maximise or resizing"
    else
        fail "$motif; $actions"
    fi
    # Off the entries by 7 rows: before, with the client 20 rows lower, it hovered the start.
    if wait_until 10 title_shown && sleep 0.5 &&
        screen_shows $(frame_checks START "$BLACK" top) $(frame_checks HELP "$BLACK" top); then
        pass "the pointer at the screen's centre is over no entry, as on the platform"
    else
        fail "a hover frame is drawn with the pointer at the screen's centre"
    fi
    if grep -q "minimum size: 801 by 601" <<<"$hints" && grep -q "base size: 801 by 601" <<<"$hints"; then
        pass "the size hints hold the client at 801x601"
    else
        fail "no size hints of 801x601: $(tr '\n\t' '  ' <<<"$hints")"
    fi
    keeps_size "$WINDOW" "the main window"
    icons=$(xprop -id "$WINDOW" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ')
    if [ "$icons" = "Icon (16 x 16) Icon (20 x 20) Icon (24 x 24) Icon (32 x 32) Icon (40 x 40) Icon (48 x 48) Icon (64 x 64) " ]; then
        pass "_NET_WM_ICON holds each size of the icon once (not the PNG): $icons"
    else
        fail "_NET_WM_ICON holds: $icons"
    fi
    in_group "$WINDOW" "the main window"
    xdotool mousemove $((OX + HELP_X)) $((OY + HELP_Y)) click 1
    if wait_until 5 other_window "$WINDOW"; then
        HELP_SIZE=$(client_size "$OTHER")
        keeps_size "$OTHER" "the help dialog"
    else
        fail "the help entry shows no dialog"
    fi
    stop_korvel
fi

# A window appearing under a pointer that then clicks without moving.
xdotool mousemove $((239 + START_X)) $((221 + START_Y))
if start_korvel; then
    wait_until 10 screen_shows $(frame_checks START "$FRAME" top)
    xdotool click 1
    if wait_until 8 caption_is "$STATUS_CAPTION"; then
        pass "a click before any motion starts the game"
    else
        fail "a click before any motion: the caption reads '$(xdotool getwindowname "$WINDOW")'"
    fi

    focus_window "$WINDOW"
    xdotool key Escape
    if wait_until 5 other_window "$WINDOW"; then
        props=$(xprop -id "$OTHER" WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE)
        if grep -q "_NET_WM_WINDOW_TYPE_NORMAL" <<<"$props" && grep -q "not found" <<<"$props"; then
            pass "the confirmation box (no owner) is a normal window"
        else
            fail "the confirmation box: $(tr '\n' ' ' <<<"$props")"
        fi
        BOX_SIZE=$(client_size "$OTHER")
        keeps_size "$OTHER" "the confirmation box"
        in_group "$OTHER" "the confirmation box"
        focus_window "$OTHER"
        xdotool key Escape  # Cancel: play on
        wait_until 5 sh -c "! xwininfo -id $OTHER 2>/dev/null | grep -q IsViewable"
    else
        fail "Esc shows no confirmation box"
    fi

    # Up into the top border with the keypad (Num Lock off): the game-over dialog.
    focus_window "$WINDOW"
    xdotool key KP_Up
    if wait_until 10 other_window "$WINDOW"; then
        pass "the keypad's up arrow steers"
        props=$(xprop -id "$OTHER" WM_TRANSIENT_FOR _NET_WM_WINDOW_TYPE)
        if grep -q "window id # $(printf '0x%x' "$WINDOW")" <<<"$props" &&
            grep -q "_NET_WM_WINDOW_TYPE_DIALOG" <<<"$props"; then
            pass "the game-over dialog is a transient dialog of the main window"
        else
            fail "the game-over dialog: $(tr '\n' ' ' <<<"$props")"
        fi
        sleep 0.5
        xdotool key Tab Tab Return
        wait_exit 5
        [ "$EXIT_CODE" = 0 ] || fail "after choosing quit: exit code $EXIT_CODE"
    else
        fail "the keypad's up arrow did not steer into the border"
    fi
    stop_korvel
fi

# --- Screens smaller than the window ------------------------------------------------------
# The main window is made no larger than the screen and a sizing frame on either side (652x492
# at 640x480: a client of 646x467; 807x612 at 1024x600: 801x587); the help dialog and the
# confirmation box keep their size.

HELP_SIZE=${HELP_SIZE:-unknown}
BOX_SIZE=${BOX_SIZE:-unknown}

open_help() { xdotool mousemove $((OX + HELP_X)) $((OY + HELP_Y)) click 1; }
open_box() {
    xdotool mousemove $((OX + START_X)) $((OY + START_Y)) click 1
    wait_until 8 caption_is "$STATUS_CAPTION" || fail "the game did not start on a $SCREEN screen"
    focus_window "$WINDOW"
    xdotool key Escape
}

# On a SCREEN of its own, the client is CLIENT; `open` brings up a dialog, which keeps SIZE.
screen_smaller_than_window() {
    local name=$2 client=$3 what=$4 size=$5 open=$6
    SCREEN=$1
    start_desktop "$SCREEN" "$name"
    start_korvel || return
    if [ "$(client_size "$WINDOW")" = "$client" ] && wait_until 10 title_shown; then
        pass "on a $SCREEN screen the client is $client"
    else
        fail "on a $SCREEN screen the client is $(client_size "$WINDOW")"
    fi
    "$open"
    if wait_until 5 other_window "$WINDOW" && [ "$(client_size "$OTHER")" = "$size" ]; then
        pass "on a $SCREEN screen $what keeps its size ($size)"
    else
        fail "on a $SCREEN screen $what is ${OTHER:+$(client_size "$OTHER")}, not $size"
    fi
    stop_korvel
}

screen_smaller_than_window 640x480 small 646x467 "the help dialog" "$HELP_SIZE" open_help
screen_smaller_than_window 1024x600 netbook 801x587 "the confirmation box" "$BOX_SIZE" open_box

# --- Twice the size ---------------------------------------------------------------------------

start_desktop 2560x1600 large
xdotool mousemove 5 5
# Half the screen for the layer: the client at ((1280 - 807) / 2 + 3, (800 - 626) / 2 + 22).
for how in "KORVEL_SCALE=2" "Xft.dpi"; do
    if [ "$how" = Xft.dpi ]; then
        xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
        start_korvel || continue
    else
        start_korvel KORVEL_SCALE=2 || continue
    fi
    size=$(xwininfo -id "$WINDOW" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w "x" h}')
    if [ "$size" = 1602x1202 ] && [ "$OX,$OY" = "478,218" ]; then
        pass "$how: the client shows twice its size at twice its place"
    else
        fail "$how: the client shows ${size} at ($OX, $OY), not 1602x1202 at (478, 218)"
    fi
    stop_korvel
done

start_korvel KORVEL_SCALE=2
if wait_until 10 screen_shows $((2 * 300)) $((2 * 100)) "$BLACK"; then
    xdotool mousemove $((OX + 2 * START_X)) $((OY + 2 * START_Y))
    # The frame's top line (3 pixels through the outline's row): both display rows of its
    # middle row, none 4 rows below it.
    read -r fx fy <<<"$START_FRAME_TOP"
    if wait_until 5 screen_shows $((2 * fx)) $((2 * fy)) "$FRAME" \
        $((2 * fx + 1)) $((2 * fy + 1)) "$FRAME" $((2 * fx)) $((2 * (fy + 4))) "$BLACK"; then
        pass "scaled: the hover frame drawn in blocks where the pointer is"
    else
        fail "scaled: no hover frame in 2x2 blocks under the pointer"
    fi
    wmctrl -i -r "$WINDOW" -b add,fullscreen
    # 2560x1600 holds the client twice (3 times would need 1803 rows): centred at (479, 199).
    sleep 1
    xdotool mousemove 5 5 mousemove $((479 + 2 * HELP_X)) $((199 + 2 * HELP_Y))
    read -r fx fy <<<"$HELP_FRAME_TOP"
    if wait_until 5 screen_shows_at $((479 + 2 * fx)) $((199 + 2 * fy)) "$FRAME" \
        478 800 "$BLACK" 100 100 "$BLACK"; then
        pass "fullscreen: the board twice its size, centred on black, the pointer mapped"
    else
        fail "fullscreen: no hover frame at the centred, doubled place"
    fi
    xdotool mousemove $((479 + 2 * START_X)) $((199 + 2 * START_Y)) click 1
    if wait_until 8 caption_is "$STATUS_CAPTION"; then
        pass "fullscreen: a click on the start entry starts the game"
    else
        fail "fullscreen: the click did not start the game"
    fi
    stop_korvel
fi

finish
