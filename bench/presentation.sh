#!/usr/bin/env bash
# What showing the window costs, measured by hand (not a test): the program playing at
# presentation scale 1 and 2 on X11, next to a bare SDL2 window that shows the same 801x601
# client with one 12x12 square changed every 200 ms; and the same program and bare window as
# Wayland clients under Weston (run with its X11 backend inside the same Xvfb).
#
#   bench/presentation.sh path/to/korvel [display number: ignored, a free one is used]
#
# Needs Xvfb, openbox, weston, xdotool, xwininfo, python3, a C compiler and SDL2's headers.
# Starts its own X server (on a free display), window manager and compositor and ends them (and
# every program it started) by PID. No sound: SDL_AUDIODRIVER=none. About 3 minutes.
set -u
KORVEL=$(realpath "${1:?usage: presentation.sh path/to/korvel [display: ignored]}")
. "$(dirname "$0")/lib/bench_session.sh"
export SDL_AUDIODRIVER=none
# Large enough for the 807x626 window at scale 2 (the layer's screen is then 1024x768).
start_bench_desktop 2048x1536

# CPU and wake-ups of PID over SECONDS, then its resident memory and threads.
measure() {
    cpu_over "$1" "$2"
    awk '/^VmRSS|^VmHWM|^Threads/ {printf "  %s %s %s", $1, $2, $3} END {print ""}' \
        /proc/"$1"/status
}

# The bare SDL2 window: one 12x12 square moved every 200 ms, only it presented, through the
# window surface (the host's own way on X11; SDL's renderer-backed surface on Wayland).
cat >"$WORK/bare.c" <<'C'
#include <SDL.h>
int main(int argc, char** argv) {
    int scale = argc > 1 ? SDL_atoi(argv[1]) : 1;
    if (SDL_strcmp(SDL_getenv("SDL_VIDEODRIVER") ? SDL_getenv("SDL_VIDEODRIVER") : "", "wayland"))
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* w = SDL_CreateWindow("bare", 100, 100, 801 * scale, 601 * scale, 0);
    SDL_Surface* s = SDL_GetWindowSurface(w);
    SDL_FillRect(s, NULL, 0);
    SDL_UpdateWindowSurface(w);
    for (int step = 0;; ++step) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) if (e.type == SDL_QUIT) return 0;
        s = SDL_GetWindowSurface(w);
        SDL_Rect r = {(step % 60) * 12 * scale, 300 * scale, 12 * scale, 12 * scale};
        SDL_FillRect(s, &r, SDL_MapRGB(s->format, 0, 255, 0));
        SDL_UpdateWindowSurfaceRects(w, &r, 1);
        SDL_Delay(200);
    }
}
C
cc -O2 -o "$WORK/bare" "$WORK/bare.c" $(pkg-config --cflags --libs sdl2) || exit 1

for scale in 1 2; do
    echo "X11, playing at scale $scale"
    start_korvel env KORVEL_SCALE="$scale" "$KORVEL"
    sleep 1
    focus_window "$WINDOW"
    click_start "$scale"
    steer
    sleep 5
    measure "$KORVEL_PID" 20
    kill "$KORVEL_PID"
    sleep 1

    echo "X11, bare SDL2 window at scale $scale"
    "$WORK/bare" "$scale" &
    BPID=$!
    PIDS+=("$BPID")
    sleep 3
    measure "$BPID" 20
    kill "$BPID"
    sleep 1
done

export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --socket=bench --width=1024 --height=768 --idle-time=0 \
    --no-config >/dev/null 2>&1 &
PIDS+=($!)
sleep 2
if [ ! -S "$XDG_RUNTIME_DIR/bench" ]; then
    echo "(weston did not start: no Wayland figures)"
    exit 0
fi
WAYLAND=(env -u DISPLAY WAYLAND_DISPLAY=bench SDL_VIDEODRIVER=wayland)  # env execs: $! is the program

echo "Wayland, title screen (pointer off the window)"
xdotool mousemove 5 5
"${WAYLAND[@]}" "$KORVEL" >/dev/null 2>&1 &
KPID=$!
PIDS+=("$KPID")
sleep 4
measure "$KPID" 10
# Weston places the window: the title's green pixels (534x73 from client (208, 65)) find it.
shot
read -r _ _ X Y < <(ask_shot box "$TITLE_GREEN")
OX=$((X - 208))
OY=$((Y - 65))
echo "Wayland, playing"
click_start
steer
sleep 5
measure "$KPID" 20
kill "$KPID"
sleep 1

echo "Wayland, bare SDL2 window"
"${WAYLAND[@]}" "$WORK/bare" 1 &
BPID=$!
PIDS+=("$BPID")
sleep 3
measure "$BPID" 20
