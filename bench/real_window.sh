#!/usr/bin/env bash
# The real program in a real window, measured by hand (not a test): CPU and wake-ups on the
# title screen and while playing, resident memory, and the period of the 200 ms step.
#
#   bench/real_window.sh path/to/korvel [display number: ignored, a free one is used]
#
# Needs Xvfb, openbox, xdotool, xwininfo, python3 and perf (for the step period; run as root).
# Starts its own X server and window manager on a free display and ends them (and every program
# it started) by PID. No sound: SDL_AUDIODRIVER=none.
set -u
KORVEL=$(realpath "${1:?usage: real_window.sh path/to/korvel [display: ignored]}")
. "$(dirname "$0")/lib/bench_session.sh"
export SDL_AUDIODRIVER=none
start_bench_desktop 1024x768

# CPU and wake-ups of PID over SECONDS, then its resident memory.
measure() {
    cpu_over "$1" "$2"
    grep -E 'VmRSS|RssAnon|RssFile|RssShmem' /proc/"$1"/status | tr -s ' \t\n' ' '
    echo
}

# The same seconds for a bare loop that only sleeps 60 ms in poll(): what a wake-up costs here.
start_floor() {
    printf '#include <poll.h>\nint main(void) { for (;;) poll(0, 0, 60); }\n' >"$WORK/floor.c"
    cc -O2 -o "$WORK/floor" "$WORK/floor.c"
    "$WORK/floor" >/dev/null 2>&1 &
    FLOOR=$!
    PIDS+=("$FLOOR")
}

echo "title screen, pointer over the window off the entries (60 ms hover timer)"
start_korvel "$KORVEL"
xdotool mousemove $((OX + 100)) $((OY + 500))
sleep 3
start_floor
measure "$FLOOR" 20 >"$WORK/floor.out" &
MEASURING=$!
measure "$KORVEL_PID" 20
wait "$MEASURING"
echo "bare 60 ms poll loop, same 20 s:"
cat "$WORK/floor.out"
kill "$FLOOR"
awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6 == "" ? "[anon]" : $6} /^Rss:/ {rss[name] += $2}
     END {for (n in rss) if (rss[n] >= 500) printf "  %6d kB %s\n", rss[n], n}' \
    /proc/"$KORVEL_PID"/smaps | sort -rn
kill "$KORVEL_PID"
sleep 1

echo "playing: the start entry, then the serpent steered round a square (5 steps/s)"
start_korvel "$KORVEL"
sleep 1
focus_window "$WINDOW"
click_start
steer
sleep 5
measure "$KORVEL_PID" 20
if add_step_probe; then
    perf record -q -e "$PROBE" -p "$KORVEL_PID" -o "$WORK/steps.data" sleep 20 >/dev/null 2>&1
    step_intervals "$WORK/steps.data" | sort -n |
        awk '{a[NR] = $1} END {printf "  step period over %d steps: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                               NR, a[int((NR + 1) / 2)], a[int(NR * 0.99 + 0.5)], a[NR]}'
else
    echo "  (no perf uprobes here: step period not measured)"
fi
