#!/usr/bin/env bash
# Records the demo corpus (tests/demos/*.kdemo) again: the built program on the SDL host under
# Xvfb with openbox, played by a script through xdotool, each run recorded with --record and
# then checked with --verify. Run it after an intended change of the game's behaviour:
#
#   tools/record-demos.sh build/korvel [tests/demos]
#
# Each scenario is a function below; its name is the demo's file name.
set -u

KORVEL=$(realpath "${1:?usage: record-demos.sh path/to/korvel [folder]}")
OUT=$(realpath -m "${2:-$(dirname "$0")/../tests/demos}")
mkdir -p "$OUT"

. "$(dirname "$0")/../tests/lib/x_session.sh"
require_tools Xvfb openbox xdotool xwininfo wmctrl timeout
require_program "$KORVEL"
make_scratch
start_desktop 1024x768 x

STATUS_CAPTION='Korvel  第 1 关  得分: 0  进度: 0/10'
caption_is() { [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" = "$1" ]; }
caption_starts() { case "$(xdotool getwindowname "$WINDOW" 2>/dev/null)" in "$1"*) return 0 ;; esac; return 1; }

# Starts a recording into OUT/NAME.kdemo and waits for the title screen.
begin() {
    DEMO="$OUT/$1.kdemo"
    xdotool mousemove 5 5
    start_program 10 env SDL_AUDIODRIVER=dummy "$KORVEL" --record "$DEMO" ||
        { fail "$1: no window"; return 1; }
    sleep 1
}

# The start entry, then the intro until the status line.
start_game() {
    xdotool mousemove $((OX + START_X)) $((OY + START_Y))
    sleep 0.3
    xdotool click 1
    wait_until 6 caption_is "$STATUS_CAPTION" || { fail "no status line"; return 1; }
    focus_window "$WINDOW"
}

# Steers up into the top border and waits for the game-over dialog.
crash() {
    focus_window "$WINDOW"
    xdotool key Up
    wait_until 10 other_window "$WINDOW" || { fail "no game-over dialog"; return 1; }
    sleep 0.6
}

# Waits for the recording program to end, then verifies its demo.
end() {
    wait_exit 10
    [ "$EXIT_CODE" = 0 ] || fail "$(basename "$DEMO"): the recorded run ended with $EXIT_CODE"
    if "$KORVEL" --verify "$DEMO"; then
        pass "$(basename "$DEMO") recorded and verified ($(stat -c %s "$DEMO") bytes)"
    else
        fail "$(basename "$DEMO") does not verify"
    fi
}

# A crash into the border, then "退出游戏" on the game-over dialog.
crash_then_quit() {
    begin crash_then_quit || return
    start_game && crash && xdotool key Tab Tab Return
    end
}

# A crash, "再来一局", another crash, "回主界面", then the title's close box.
play_again_then_title() {
    begin play_again_then_title || return
    start_game && crash && xdotool key Return
    sleep 2.5  # the intro again
    crash && xdotool key Tab Return
    wait_until 5 caption_is Korvel && sleep 1
    wmctrl -i -c "$WINDOW"
    end
}

# Esc during play, answered with Cancel (Esc); some steering; Esc again, answered with OK.
escape_both_ways() {
    begin escape_both_ways || return
    start_game || return
    xdotool key Down
    sleep 0.5
    xdotool key Escape
    wait_until 5 other_window "$WINDOW" && sleep 0.5 && xdotool key Escape
    sleep 0.5
    focus_window "$WINDOW"
    xdotool key Right
    sleep 0.6
    xdotool key Escape
    wait_until 5 other_window "$WINDOW" && sleep 0.5 && xdotool key Return
    end
}

# Presses the left button at a point of window ID given as fractions of its width and height
# (a dialog's button), and keeps it pressed.
press_in() {
    local x y w h
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "x=" $4}
        /Absolute upper-left Y/ {print "y=" $4} /Width:/ {print "w=" $2} /Height:/ {print "h=" $2}')"
    xdotool mousemove "$(awk -v a="$x" -v b="$w" -v f="$2" 'BEGIN {print int(a + b * f)}')" \
        "$(awk -v a="$y" -v b="$h" -v f="$3" 'BEGIN {print int(a + b * f)}')" mousedown 1
}

# A pixel check falls on the first picture shown once its interval (5 s) has passed since the
# last one. So each dialog below stays up, unchanged, past that interval before something in it
# is drawn again: the check lands on the dialog's own pixels.

# The help dialog: opened from the title, left up a while, its OK pressed with the mouse; then
# the title's close box.
help_dialog() {
    begin help_dialog || return
    xdotool mousemove $((OX + HELP_X)) $((OY + HELP_Y))
    sleep 0.3
    xdotool click 1
    wait_until 5 other_window "$WINDOW" || { fail "help_dialog: no dialog"; return 1; }
    sleep 5.5
    press_in "$OTHER" 0.53 0.85 && sleep 0.5 && xdotool mouseup 1
    sleep 1
    wmctrl -i -c "$WINDOW"
    end
}

# The game-over dialog left up a while before Tab moves its focus; then "退出游戏".
game_over_wait() {
    begin game_over_wait || return
    start_game && crash || return
    sleep 5.5
    xdotool key Tab && sleep 0.5 && xdotool key Tab Return
    end
}

# Esc during play: the box asks while the serpent runs on into the border; with the game-over
# dialog up and the board still, the box is left a while before Tab moves its focus (to
# Cancel), and Esc answers it; then "退出游戏".
escape_box_wait() {
    begin escape_box_wait || return
    start_game || return
    xdotool key Up Escape
    wait_until 5 other_window "$WINDOW" || { fail "escape_box_wait: no box"; return 1; }
    local box=$OTHER
    wait_until 10 eval '[ "$(xdotool search --onlyvisible --pid "$KORVEL_PID" | wc -l)" -ge 3 ]' ||
        { fail "escape_box_wait: no game-over dialog"; return 1; }
    local dialog
    for dialog in $(xdotool search --onlyvisible --pid "$KORVEL_PID"); do
        [ "$dialog" != "$WINDOW" ] && [ "$dialog" != "$box" ] && break
    done
    sleep 5.5
    focus_window "$box"
    xdotool key Tab && sleep 0.5 && xdotool key Escape
    sleep 0.5
    focus_window "$dialog"
    xdotool key Tab Tab Return
    end
}

# Ten foods by the player script (the shortest way to each), the level-up, then a crash into
# the border and "退出游戏".
level_up() {
    begin level_up || return
    start_game || return
    python3 "${DEMO_PLAYER:-$(dirname "$0")/demo-player.py}" "$WINDOW" "$OX" "$OY" "$CLIENT_W" "$CLIENT_H" \
        --until '第 2 关' --seconds 150 || fail "level_up: no level-up within 150 s"
    focus_window "$WINDOW"
    xdotool key Up && sleep 0.25 && xdotool key Left
    wait_until 10 other_window "$WINDOW" && sleep 0.6 && xdotool key Tab Tab Return
    end
}

SCENARIOS=${SCENARIOS:-"crash_then_quit play_again_then_title escape_both_ways help_dialog game_over_wait
    escape_box_wait level_up"}
for scenario in $SCENARIOS; do
    "$scenario"
done
finish
