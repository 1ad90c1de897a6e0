#!/usr/bin/env bash
# The real program as a native Wayland client: Korvel with SDL's Wayland driver under Weston,
# Weston shown through its X11 backend on an Xvfb of our own (its headless backend has no seat,
# and SDL 2.26 fails in SDL_Init against it). Driven with xdotool on that X display, which
# Weston hands on to its clients; the screen checked in screenshots.
#
#   wayland_window_test.sh path/to/korvel
#
# Exit code 0: passed; 1: failed; 77: skipped (a tool is missing, or Xvfb or Weston cannot
# start). Set KORVEL_SHOT_DIR to keep the screenshots.
set -u

KORVEL=${1:?usage: wayland_window_test.sh path/to/korvel}

. "$(dirname "$0")/../lib/x_session.sh"
require_tools Xvfb weston xdotool import convert
require_program "$KORVEL"
make_scratch

# --- An X server, and Weston in a window of it ----------------------------------------------

start_xvfb 2048x1536 xvfb

export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
SOCKET=korvel-test
# Starts Weston on SOCKET with an output of the given scale and size (in its own units).
start_weston() {
    weston --backend=x11-backend.so --socket="$SOCKET" --width="$2" --height="$3" --scale="$1" \
        --idle-time=0 --no-config >"$WORK/weston.log" 2>&1 &
    WESTON_PID=$!
    PIDS+=("$WESTON_PID")
    wait_until 10 test -S "$XDG_RUNTIME_DIR/$SOCKET" ||
        skip "weston did not start ($(grep -i -m1 -E 'fatal|error|fail' "$WORK/weston.log"))"
    # Weston draws its desktop before the first client comes.
    sleep 1
}
start_weston 1 1024 768

# --- The program ------------------------------------------------------------------------------

SHOT_NAME=wayland

start_korvel() {
    env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=disk \
        SDL_DISKAUDIOFILE="$WORK/audio.raw" "$KORVEL" >"$WORK/korvel.log" 2>&1 &
    KORVEL_PID=$!
    PIDS+=("$KORVEL_PID")
}

# The title's green pixels span 534 x 73 from client (208, 65), as its face draws it; finding
# them places the client on the screen (Weston, not the program, chooses where a window goes).
# At a scale of ZOOM (an output's scale), all of that ZOOM times.
ZOOM=1
find_title() {
    shot || return 1
    local box
    box=$(ask_shot box "$TITLE_GREEN") || return 1
    set -- $box
    [ "${1:-0}" = $((534 * ZOOM)) ] && [ "${2:-0}" = $((73 * ZOOM)) ] || return 1
    OX=$(($3 - 208 * ZOOM))
    OY=$(($4 - 65 * ZOOM))
}

screen_has_serpent() { screen_has 10 10 200 40 "$SERPENT" 10; }

# Points at X, Y and checks the screen for what follows. Each try brings the pointer in from
# outside the compositor's window (the X screen's far corner), so that the compositor sees it
# enter even when its window appeared under a pointer that had not moved since.
hover_shows() {
    local x=$1 y=$2
    shift 2
    xdotool mousemove 2047 1535 mousemove "$x" "$y"
    sleep 0.1
    screen_shows "$@"
}

xdotool mousemove 5 5
start_korvel
if wait_until 15 find_title; then
    pass "the title screen shows in a Wayland window (client at $OX, $OY)"
    sample=$(awk '/^Threads/ {t = $2} /^VmRSS/ {r = $2} END {printf "%d threads, %.1f MB", t, r / 1024}' \
        "/proc/$KORVEL_PID/status" 2>/dev/null)
    echo "   ($sample resident on the title screen)"

    if wait_until 5 hover_shows $((OX + START_X)) $((OY + START_Y)) \
        $(frame_checks START "$FRAME"); then
        pass "hovering the start entry draws its frame"
    else
        fail "no frame around the start entry (at ($START_FRAME_TOP): $(pixel $START_FRAME_TOP))"
    fi
    xdotool click 1
    if wait_until 5 screen_shows 5 5 "$BRICK_FILL" 5 1 "$BRICK_OUTLINE" 175 315 "$BRICK_FILL"; then
        pass "a click starts a game: the border and the level-1 wall"
    else
        fail "no board after the click (brick at (5,5): $(pixel 5 5))"
    fi

    # Once the serpent moves (keys wait for the intro to end), Esc asks; the box's default
    # button is OK, which ends the program.
    if wait_until 6 screen_has_serpent; then
        pass "the serpent is drawn in green"
    else
        fail "no green serpent pixels ($SERPENT)"
    fi
    xdotool key Escape
    sleep 1
    xdotool key Return
    wait_exit 5
    if [ "$EXIT_CODE" = 0 ]; then
        pass "confirming the quit ends the program with 0"
    else
        fail "after Esc and Return: exit code $EXIT_CODE ($(tail -2 "$WORK/korvel.log"))"
    fi
else
    fail "no title screen under Weston ($(tail -3 "$WORK/korvel.log"))"
fi
kill "$KORVEL_PID" 2>/dev/null

# A signal ends the program on Wayland too.
start_korvel
if wait_until 15 find_title; then
    kill -TERM "$KORVEL_PID"
    wait_exit 3
    if [ "$EXIT_CODE" != timeout ]; then
        pass "SIGTERM ends the program (exit code $EXIT_CODE)"
    else
        fail "the program ignored SIGTERM"
        kill -KILL "$KORVEL_PID" 2>/dev/null
    fi
else
    fail "no title screen under Weston the second time ($(tail -3 "$WORK/korvel.log"))"
fi

# A window SDL cannot make (here: no EGL, which SDL's Wayland driver wants for every window):
# a clear error and exit code 1, not a program running on with nothing to show.
env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" SDL_VIDEODRIVER=wayland SDL_AUDIODRIVER=dummy \
    SDL_VIDEO_EGL_DRIVER=/nonexistent/libEGL.so.1 "$KORVEL" >"$WORK/refused.log" 2>&1 &
KORVEL_PID=$!
PIDS+=("$KORVEL_PID")
wait_exit 10
if [ "$EXIT_CODE" = 1 ] && grep -q "cannot show a window on the wayland display" "$WORK/refused.log"; then
    pass "a window that cannot be made: '$(head -1 "$WORK/refused.log")', exit code 1"
else
    fail "with no EGL: exit code $EXIT_CODE, said '$(head -2 "$WORK/refused.log")'"
    kill -KILL "$KORVEL_PID" 2>/dev/null
fi

# An output of scale 2: the window is drawn at its pixels, twice the size, the pointer mapped.
kill "$WESTON_PID"
wait "$WESTON_PID" 2>/dev/null
SOCKET=korvel-test-scaled
start_weston 2 1000 740
ZOOM=2
start_korvel
if wait_until 15 find_title; then
    pass "on an output of scale 2 the title shows twice its size"
    read -r fx fy <<<"$START_FRAME_TOP"
    if wait_until 5 hover_shows $((OX + 2 * START_X)) $((OY + 2 * START_Y)) \
        $((2 * fx)) $((2 * fy)) "$FRAME" $((2 * fx + 1)) $((2 * fy + 1)) "$FRAME"; then
        pass "on an output of scale 2 the hover frame follows the pointer, in 2x2 blocks"
    else
        fail "on an output of scale 2: no hover frame (at the frame: $(pixel $((2 * fx)) $((2 * fy))))"
    fi
else
    fail "on an output of scale 2: no title twice its size ($(tail -3 "$WORK/korvel.log"))"
fi
kill "$KORVEL_PID" 2>/dev/null
wait_exit 3

# The compositor going away mid-game ends the program as a lost X server does: one line that
# says so, and exit code 1 (SDL reports it as a quit request, which would end with 0).
start_korvel
if wait_until 15 find_title; then
    kill "$WESTON_PID"
    wait "$WESTON_PID" 2>/dev/null
    wait_exit 5
    # (SDL's disk audio driver, which the test uses, announces itself: not the program's.)
    said=$(grep -v '^CRITICAL: ' "$WORK/korvel.log")
    if [ "$EXIT_CODE" = 1 ] && [ "$(printf '%s\n' "$said" | wc -l)" = 1 ] &&
        [[ "$said" == "korvel: the connection to the Wayland display was lost ("*")" ]]; then
        pass "a lost compositor: '$said', exit code 1"
    else
        fail "weston ended mid-game: exit code $EXIT_CODE, said '$said'"
        kill -KILL "$KORVEL_PID" 2>/dev/null
    fi
else
    fail "no title screen for the lost-compositor check ($(tail -3 "$WORK/korvel.log"))"
fi

finish
