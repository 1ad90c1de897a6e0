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

SCENARIOS=${SCENARIOS:-"crash_then_quit play_again_then_title escape_both_ways level_up"}
for scenario in $SCENARIOS; do
    "$scenario"
done
finish
