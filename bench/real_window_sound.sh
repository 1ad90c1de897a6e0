#!/usr/bin/env bash
# The real program in a real window WITH sound, measured by hand (not a test): a game played by
# bench/window_autopilot.py from what the window shows (it eats the food and levels up), every
# step interval, the quit choice to the window gone, peak resident memory and CPU, once per sound
# driver: SDL's disk driver, and a private PulseAudio server with a null sink.
#
#   bench/real_window_sound.sh path/to/korvel [display number: ignored, a free one is used] [drivers, default "disk pulse"]
#
# Needs Xvfb, openbox, xdotool, python3 with libX11 and libXtst, perf (uprobes: run as root) and,
# for "pulse", pulseaudio. Starts its own X server, window manager and sound server and ends
# them (and every program it started) by PID; the sound server runs with its own runtime folder
# and socket under a temporary folder, never the desktop's.
set -u
KORVEL=$(realpath "${1:?usage: real_window_sound.sh path/to/korvel [display: ignored] [drivers]}")
DRIVERS=${3:-disk pulse}
HERE=$(dirname "$(realpath "$0")")
. "$HERE/lib/bench_session.sh"
start_bench_desktop 1024x768
add_step_probe || give_up "no perf uprobe on StepGame"

start_pulse() {
    local dir=$WORK/pulse
    mkdir -p "$dir/run" "$dir/state"
    cat >"$dir/default.pa" <<EOF_PA
load-module module-null-sink sink_name=null
load-module module-native-protocol-unix socket=$dir/native auth-anonymous=1
set-default-sink null
EOF_PA
    HOME=$dir XDG_RUNTIME_DIR=$dir/run PULSE_RUNTIME_PATH=$dir/run PULSE_STATE_PATH=$dir/state \
        pulseaudio -n -F "$dir/default.pa" --daemonize=no --exit-idle-time=-1 \
        --use-pid-file=no >"$dir/log" 2>&1 &
    PULSE=$!
    PIDS+=("$PULSE")
    wait_until 5 test -S "$dir/native" && return 0
    echo "  the sound server did not start:"; cat "$dir/log"
    return 1
}

run_game() {
    local driver=$1
    echo "== SDL_AUDIODRIVER: $driver"
    local -a env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/disk.raw")
    rm -f "$WORK/hwm" "$WORK/ticks"
    if [ "$driver" = pulse ]; then
        start_pulse || return
        env=(SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$WORK/pulse/native")
    fi
    start_korvel env "${env[@]}" "$KORVEL"
    local pid=$KORVEL_PID
    # The peak resident size, start-up included (VmHWM only grows), sampled until the end.
    # Its CPU ticks too, so that the last sample before the end can be read afterwards.
    (while [ -e /proc/"$pid" ]; do
        grep VmHWM /proc/"$pid"/status 2>/dev/null >>"$WORK/hwm"
        cpu_ticks "$pid" >>"$WORK/ticks"
        sleep 0.2
    done) &
    # The title screen plays its music (a loop: the device stays open): 10 s of it.
    xdotool mousemove $((OX + 100)) $((OY + 500))
    sleep 3
    local t0 t1
    t0=$(cpu_ticks "$pid")
    sleep 10
    t1=$(cpu_ticks "$pid")
    echo "  title screen with its music, 10 s: cpu $(echo "$t0 $t1" |
        awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f %%", 100 * ($2 - $1) / hz / 10}')"
    focus_window "$WINDOW"
    perf record -q -e "$PROBE" -p "$pid" -o "$WORK/steps.data" >/dev/null 2>&1 &
    local recorder=$!
    sleep 1
    click_start
    local start
    start=$(date +%s.%N)
    t0=$(cpu_ticks "$pid")
    timeout 900 python3 "$HERE/window_autopilot.py" "$WINDOW" 2 10 >"$WORK/autopilot.out" 2>&1
    local played=$?
    local end
    end=$(date +%s.%N)
    wait_until 5 test ! -e /proc/"$pid"
    local status=gone
    [ -e /proc/"$pid" ] && status="still running" && kill "$pid"
    wait "$recorder" 2>/dev/null
    t1=$(awk '$1 > 0 {t = $1} END {print t}' "$WORK/ticks")
    grep -E "caption|reached" "$WORK/autopilot.out" | sed 's/^[0-9.]* /  /' | tail -4
    [ "$played" = 0 ] || { echo "  the autopilot did not finish:"; tail -5 "$WORK/autopilot.out"; }
    echo "  game: $(echo "$start $end $t0 $t1" | awk -v hz="$(getconf CLK_TCK)" '{
        printf "%.0f s, cpu %.2f %% of a core", $2 - $1, 100 * ($4 - $3) / hz / ($2 - $1)}')"
    grep "quit choice" "$WORK/autopilot.out" | sed 's/^/  /'
    local code
    wait "$pid" 2>/dev/null
    code=$?
    echo "  program after the quit: $status; exit code $code"
    echo "  peak resident (VmHWM): $(tail -1 "$WORK/hwm" | awk '{print $2, $3}')"
    echo "  its standard error: $(wc -l <"$WORK/korvel.err") lines"
    sed 's/^/    | /' "$WORK/korvel.err" | head -5
    # Every step interval; a gap over 1 s is a pause of the game (an intro), not a step.
    step_intervals "$WORK/steps.data" >"$WORK/intervals"
    awk '$1 > 1000 {pauses++; next} {print}' "$WORK/intervals" | sort -n | awk '
        {a[NR] = $1; if ($1 < 198.5 || $1 > 201.5) {out++; list = list sprintf(" %.1f", $1)}}
        END {printf "  step intervals: %d, min %.3f ms, median %.3f ms, max %.3f ms; outside 200 +- 1.5 ms: %d%s\n",
             NR, a[1], a[int((NR + 1) / 2)], a[NR], out, out ? " (" list " )" : ""}'
    echo "  pauses over 1 s (intros): $(awk '$1 > 1000 {printf " %.0f ms", $1}' "$WORK/intervals")"
    if [ "$driver" = pulse ]; then kill "$PULSE"; wait "$PULSE" 2>/dev/null; fi
}

for driver in $DRIVERS; do run_game "$driver"; done
