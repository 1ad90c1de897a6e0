#!/usr/bin/env bash
# A click in the window's first moment: Korvel under Xvfb with openbox, started again and again;
# each time a click on the start entry is sent the moment the X server maps the window
# (first_click.py), with the pointer moved there then and with it resting there before the
# window appears. Every launch must start the game.
#
#   first_click_test.sh path/to/korvel
#
# Exit code 0: passed; 1: failed; 77: skipped (a tool is missing or no X server could start).
set -u

KORVEL=${1:?usage: first_click_test.sh path/to/korvel}
LAUNCHES=${KORVEL_FIRST_CLICK_LAUNCHES:-6}

. "$(dirname "$0")/../lib/x_session.sh"
require_tools Xvfb openbox wmctrl python3
require_program "$KORVEL"
make_scratch
python3 -c 'import ctypes.util, sys; sys.exit(not ctypes.util.find_library("Xtst"))' ||
    skip "libXtst is not installed"

start_desktop 1024x768 x
CLICKER="$(dirname "$0")/first_click.py"

for rest in 0 1; do
    what="the pointer moved onto the entry as the window maps"
    [ "$rest" = 1 ] && what="the pointer resting on the entry before the window appears"
    if KORVEL_FIRST_CLICK_REST=$rest SDL_AUDIODRIVER=dummy \
        python3 "$CLICKER" "$LAUNCHES" "$KORVEL" >"$WORK/clicks.log" 2>&1; then
        pass "$what: $(tail -1 "$WORK/clicks.log")"
    else
        fail "$what: $(grep -v 'started the game' "$WORK/clicks.log" | tr '\n' ' ')"
    fi
done
finish
