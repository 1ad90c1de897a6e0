#!/usr/bin/env bash
# Peak resident memory through a whole short game, measured by hand (not a test): the title
# screen, a click on the start entry, the serpent steered straight into the top border, and the
# game-over dialog with its banner (the serif face is loaded only then). VmHWM is read while the
# game plays and again with the dialog up, at each presentation scale asked, with SDL's disk
# sound driver (the title music and the cues really play).
#
#   bench/game_over_memory.sh path/to/korvel [scales, default "1 2"]
#
# Needs Xvfb, openbox and xdotool. Starts its own X server and window manager and ends them (and
# the program) by PID.
set -u
KORVEL=$(realpath "${1:?usage: game_over_memory.sh path/to/korvel [scales]}")
SCALES=${2:-1 2}
HERE=$(dirname "$(realpath "$0")")
. "$HERE/lib/bench_session.sh"
start_bench_desktop 2560x1600

peak() { awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' /proc/"$1"/status; }

for scale in $SCALES; do
    start_korvel env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null "$KORVEL" --scale "$scale"
    sleep 2
    click_start "$scale"
    sleep 3  # the intro, then the first steps
    playing=$(peak "$KORVEL_PID")
    focus_window "$WINDOW"
    xdotool key Up
    wait_until 8 other_window "$WINDOW" || give_up "no game-over dialog at scale $scale"
    sleep 1
    echo "scale $scale: peak resident $playing while playing, $(peak "$KORVEL_PID") with the game-over dialog up"
    kill "$KORVEL_PID"
    wait "$KORVEL_PID" 2>/dev/null
done
