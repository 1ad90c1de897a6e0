#!/usr/bin/env bash
# The real program in a real window, measured by hand (not a test): CPU and wake-ups on the
# title screen and while playing, resident memory, and the period of the 200 ms step.
#
#   bench/real_window.sh path/to/korvel [display number, default 88]
#
# Needs Xvfb, openbox, xdotool, xwininfo, python3 and perf (for the step period; run as root).
# Starts its own X server and window manager on the display given and ends them (and every
# program it started) by PID. No sound: SDL_AUDIODRIVER=none.
set -u
KORVEL=$(realpath "${1:?usage: real_window.sh path/to/korvel [display]}")
DISPLAY=":${2:-88}"
export DISPLAY SDL_AUDIODRIVER=none
WORK=$(mktemp -d)
PIDS=()
cleanup() {
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    perf probe -q -d 'probe_korvel:StepGame' 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
sleep 2
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

# CPU of PID over SECONDS from /proc: utime + stime (what `top` shows, 10 ms ticks) and the
# scheduler's run time of all threads (nanoseconds); wake-ups are context switches.
measure() {
    local pid=$1 seconds=$2
    snapshot() {
        local run=0 switches=0 t
        for t in /proc/"$pid"/task/*; do
            run=$((run + $(cut -d' ' -f1 "$t/schedstat")))
            switches=$((switches + $(awk '/ctxt_switches/ {n += $2} END {print n}' "$t/status")))
        done
        echo "$(awk '{print $14 + $15}' /proc/"$pid"/stat) $run $switches"
    }
    local before after
    before=$(snapshot)
    sleep "$seconds"
    after=$(snapshot)
    echo "$before $after" | awk -v hz="$(getconf CLK_TCK)" -v s="$seconds" '{
        printf "  cpu %.3f %% (utime+stime %d ticks), run time %.3f %%, %.1f wake-ups/s\n",
               100 * ($4 - $1) / hz / s, $4 - $1, 100 * ($5 - $2) / 1e9 / s, ($6 - $3) / s }'
    grep -E 'VmRSS|RssAnon|RssFile|RssShmem' /proc/"$pid"/status | tr -s ' \t\n' ' '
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

start_korvel() {
    xdotool mousemove 5 5
    "$KORVEL" >"$WORK/korvel.log" 2>&1 &
    KPID=$!
    PIDS+=("$KPID")
    WIN=$(timeout 10 xdotool search --sync --name '^Korvel$' | head -1)
    OX=$(xwininfo -id "$WIN" | awk '/Absolute upper-left X/ {print $4}')
    OY=$(xwininfo -id "$WIN" | awk '/Absolute upper-left Y/ {print $4}')
}

echo "title screen, pointer over the window off the entries (60 ms hover timer)"
start_korvel
xdotool mousemove $((OX + 100)) $((OY + 500))
sleep 3
start_floor
measure "$FLOOR" 20 >"$WORK/floor.out" &
MEASURING=$!
measure "$KPID" 20
wait "$MEASURING"
echo "bare 60 ms poll loop, same 20 s:"
cat "$WORK/floor.out"
kill "$FLOOR"
awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6 == "" ? "[anon]" : $6} /^Rss:/ {rss[name] += $2}
     END {for (n in rss) if (rss[n] >= 500) printf "  %6d kB %s\n", rss[n], n}' \
    /proc/"$KPID"/smaps | sort -rn
kill "$KPID"
sleep 1

echo "playing: the start entry, then the serpent steered round a square (5 steps/s)"
start_korvel
sleep 1
xdotool windowactivate --sync "$WIN" >/dev/null 2>&1 || xdotool windowfocus --sync "$WIN"
xdotool mousemove $((OX + 395)) $((OY + 267)) click 1
xdotool mousemove $((OX + 700)) $((OY + 560))
# First step 2.2 s after the click, heading right from (20, 20): down at x 100, then round the
# square (100, 170)-(200, 70), 2 s (10 cells) a side, at fixed times so that errors do not add up.
python3 - >/dev/null 2>&1 <<'PY' &
import subprocess, time
start = time.monotonic()
plan, t = [(3.8, "Down")], 6.8
for _ in range(7):
    for key in ("Right", "Up", "Left", "Down"):
        plan.append((t, key))
        t += 2.0
for at, key in plan:
    time.sleep(max(0.0, start + at - time.monotonic()))
    subprocess.run(["xdotool", "key", key])
PY
PIDS+=($!)
sleep 5
measure "$KPID" 20
if perf probe -q -x "$KORVEL" -a StepGame 2>/dev/null; then
    perf record -q -e probe_korvel:StepGame -p "$KPID" -o "$WORK/steps.data" sleep 20 \
        >/dev/null 2>&1
    perf script -i "$WORK/steps.data" -F time 2>/dev/null | tr -d ':' |
        awk 'NR > 1 {printf "%.3f\n", ($1 - p) * 1000} {p = $1}' | sort -n |
        awk '{a[NR] = $1} END {printf "  step period over %d steps: median %.3f ms, p99 %.3f ms, max %.3f ms\n",
                               NR, a[int((NR + 1) / 2)], a[int(NR * 0.99 + 0.5)], a[NR]}'
else
    echo "  (no perf uprobes here: step period not measured)"
fi
