#!/usr/bin/env bash
# --replay in a real window under Xvfb: a committed demo plays at its own speed with the recorded
# captions and ends as the recorded run did (exit code 0), without any input; a demo cut short
# stays on the screen where it stopped until the close box, which ends it with 0; the player's
# keys change nothing but the replay's pace: Space pauses (said after the recorded caption) and
# resumes, and --speed 8 plays a demo to its end in an eighth of its time, every check matched.
#
#   replay_window_test.sh path/to/korvel tests/demos
set -u
KORVEL=${1:?usage: replay_window_test.sh path/to/korvel tests/demos}
DEMOS=${2:?}
STATUS_CAPTION='Korvel  第 1 关  得分: 0  进度: 0/10'

. "$(dirname "$0")/../lib/x_session.sh"
require_tools Xvfb openbox xdotool xwininfo wmctrl timeout
require_program "$KORVEL"
make_scratch
start_desktop 1024x768 x

caption() { xdotool getwindowname "$WINDOW" 2>/dev/null; }

# A whole run: the title, the status line, the end by itself, in about the recorded 8.4 s.
started=$(date +%s)
if start_program 10 env SDL_AUDIODRIVER=dummy "$KORVEL" --replay "$DEMOS/crash_then_quit.kdemo"; then
    seen_title=0 seen_status=0
    for _ in $(seq 1 100); do
        case "$(caption)" in
            Korvel) seen_title=1 ;;
            "$STATUS_CAPTION") seen_status=1 ;;
        esac
        kill -0 "$KORVEL_PID" 2>/dev/null || break
        xdotool key --window "$WINDOW" Down 2>/dev/null  # ignored
        sleep 0.2
    done
    wait_exit 20
    took=$(($(date +%s) - started))
    if [ "$seen_title" = 1 ] && [ "$seen_status" = 1 ]; then
        pass "the replay shows the title and then the status line"
    else
        fail "captions seen: title $seen_title, status line $seen_status"
    fi
    if [ "$EXIT_CODE" = 0 ] && [ "$took" -ge 7 ] && [ "$took" -le 25 ]; then
        pass "it ends by itself with 0 after ${took} s (recorded: 8.3 s)"
    else
        fail "exit code $EXIT_CODE after ${took} s ($(tail -2 "$WORK/korvel.log"))"
    fi
else
    fail "no window for the replay"
fi

# Cut short in the middle of the game: the window stays, the close box ends it with 0.
size=$(stat -c %s "$DEMOS/play_again_then_title.kdemo")
head -c $((size * 2 / 3)) "$DEMOS/play_again_then_title.kdemo" >"$WORK/cut.kdemo"
if start_program 10 env SDL_AUDIODRIVER=dummy "$KORVEL" --replay "$WORK/cut.kdemo"; then
    wait_until 40 grep -q 'cut short' "$WORK/korvel.log"
    sleep 1
    if kill -0 "$KORVEL_PID" 2>/dev/null && grep -q 'cut short' "$WORK/korvel.log"; then
        pass "a demo cut short stays on the screen ($(cut -c1-80 "$WORK/korvel.log"))"
    else
        fail "after the cut: $(cat "$WORK/korvel.log")"
    fi
    wmctrl -i -c "$WINDOW"
    wait_exit 10
    if [ "$EXIT_CODE" = 0 ]; then
        pass "the close box ends it with 0"
    else
        fail "after the close box: exit code $EXIT_CODE"
    fi
else
    fail "no window for the cut-short replay"
fi

# At 8x: the demo's 8.4 s (2.9 s of them the game-over sound, which plays at its own speed)
# in about 3.6 s, to the recorded end. The caption read once the window is there may be the
# title's or already a status line (the title lasts a fraction of a second at 8x): either way
# the speed follows the recorded caption.
started=$(now_us)
env SDL_AUDIODRIVER=dummy "$KORVEL" --replay "$DEMOS/crash_then_quit.kdemo" --speed 8 \
    >"$WORK/korvel.log" 2>&1 &
KORVEL_PID=$!
PIDS+=("$KORVEL_PID")
WINDOW=$(find_window '^Korvel' 10)
shown=$(caption)
wait_exit 20
took_ms=$((($(now_us) - started) / 1000))
if [ "$EXIT_CODE" = 0 ] && [ ! -s "$WORK/korvel.log" ] && [ "$took_ms" -lt 7000 ] &&
    [[ "$shown" == Korvel*"  [replay 8x]" ]]; then
    pass "at 8x ('$shown') it ends as recorded, every check matched, after $took_ms ms"
else
    fail "at 8x: '$shown', exit code $EXIT_CODE after $took_ms ms ($(tail -2 "$WORK/korvel.log"))"
fi

# Paused in the game: the caption says so and stays; Space goes on, to the recorded end.
if start_program 10 env SDL_AUDIODRIVER=dummy "$KORVEL" --replay "$DEMOS/play_again_then_title.kdemo"; then
    wait_until 10 test "$(caption)" = "$STATUS_CAPTION"
    xdotool windowactivate --sync "$WINDOW" key space 2>/dev/null
    wait_until 3 test "$(caption)" = "$STATUS_CAPTION  [replay paused, 1x]"
    before=$(caption)
    sleep 2
    after=$(caption)
    xdotool key period
    sleep 0.5
    xdotool key space
    wait_until 3 test "$(caption)" != "$after"
    resumed=$(caption)
    wait_exit 30
    if [ "$before" = "$STATUS_CAPTION  [replay paused, 1x]" ] && [ "$after" = "$before" ] &&
        [ "${resumed%%\[*}" = "$resumed" ] && [ "$EXIT_CODE" = 0 ] && [ ! -s "$WORK/korvel.log" ]; then
        pass "Space pauses ('$after' for 2 s) and resumes; the replay ends as recorded"
    else
        fail "paused: '$before', then '$after', resumed: '$resumed', exit code $EXIT_CODE ($(tail -2 "$WORK/korvel.log"))"
    fi
else
    fail "no window for the paused replay"
fi

# A recording killed in the middle of a game: what it wrote (at least once a second) replays up
# to there, and says that it was cut short.
if start_program 10 env SDL_AUDIODRIVER=dummy "$KORVEL" --record "$WORK/killed.kdemo"; then
    sleep 1
    xdotool mousemove $((OX + START_X)) $((OY + START_Y))
    sleep 0.3
    xdotool click 1
    wait_until 6 test "$(caption)" = "$STATUS_CAPTION"
    sleep 3
    kill -KILL "$KORVEL_PID"
    wait "$KORVEL_PID" 2>/dev/null
    "$KORVEL" --verify "$WORK/killed.kdemo" >"$WORK/verify.out" 2>&1
    code=$?
    steps=$(sed -n 's/.*: \([0-9]*\) steps,.*/\1/p' "$WORK/verify.out")
    if [ "$code" = 1 ] && grep -q 'cut short' "$WORK/verify.out" && [ "${steps:-0}" -ge 8 ]; then
        pass "a killed recording replays to its last flush ($(cut -c1-60 "$WORK/verify.out")... $steps steps)"
    else
        fail "the killed recording: exit $code, $(cat "$WORK/verify.out")"
    fi
else
    fail "no window for the recording"
fi

finish
