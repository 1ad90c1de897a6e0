#!/usr/bin/env bash
# The figures of README.md's Performance section, in one run, measured by hand (not a test):
# Korvel next to a bare SDL2 window with the CJK font loaded (bench/bare_sdl_window.c), each on
# its own: time to its window, resident memory (peak and steady), threads and CPU over 10 s of
# the title screen; then the game with sound (bench/real_window_sound.sh).
#
#   bench/performance.sh path/to/korvel [display number: ignored, free ones are used]
#
# Needs what real_window_sound.sh needs, and a C compiler with SDL2's and FreeType's headers.
set -u
KORVEL=$(realpath "${1:?usage: performance.sh path/to/korvel [display: ignored]}")
HERE=$(dirname "$(realpath "$0")")
. "$HERE/lib/bench_session.sh"
make_scratch

FONT=$(fc-match -f '%{file}' 'sans:lang=zh-cn')
cc -O2 "$HERE/bare_sdl_window.c" $(pkg-config --cflags --libs sdl2 freetype2) \
    -o "$WORK/bare_sdl_window" || exit 1

echo "$(date -u '+%Y-%m-%d %H:%M UTC'); $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg);" \
    "$(sed -n 's/^PRETTY_NAME="\(.*\)"/\1/p' /etc/os-release); SDL $(pkg-config --modversion sdl2)"

start_desktop 1024x768 x

# NAME then the command: its window, then 3 s to settle, then 10 s counted.
measure() {
    local name=$1
    shift
    xdotool mousemove 5 5
    local pid ms
    read -r pid ms < <(python3 "$HERE/time_to_window.py" "$@")
    PIDS+=("$pid")
    sleep 3
    local before after
    before=$(cpu_ticks "$pid")
    sleep 10
    after=$(cpu_ticks "$pid")
    local rss hwm threads
    rss=$(awk '/VmRSS/ {printf "%.1f MB", $2 / 1024}' /proc/"$pid"/status)
    hwm=$(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' /proc/"$pid"/status)
    threads=$(awk '/Threads/ {print $2}' /proc/"$pid"/status)
    printf '| %s | %s ms | %s | %s | %s | %s |\n' "$name" "$ms" "$hwm" "$rss" "$threads" \
        "$(echo "$before $after" | awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f %%", 100 * ($2 - $1) / hz / 10}')"
    kill "$pid"
    sleep 1
}

echo
echo "| program | to its window | peak resident | resident after 13 s | threads | CPU, 10 s |"
echo "|---|---|---|---|---|---|"
measure "bare SDL2 window, CJK font loaded" "$WORK/bare_sdl_window" "$FONT"
measure "Korvel title screen, no sound device" env SDL_AUDIODRIVER=none "$KORVEL"
measure "Korvel title screen, its music (disk driver)" \
    env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/disk.raw" "$KORVEL"
# The game with sound on an X server of its own: this one ends first.
stop_processes
echo
bash "$HERE/real_window_sound.sh" "$KORVEL" "${2:-}" "disk pulse"
