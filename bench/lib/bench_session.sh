# What the benchmark scripts that drive the real program on a display of their own share, on top
# of tests/lib/x_session.sh (a scratch folder, Xvfb on a free display and openbox, every program
# started ended by PID at exit, polling, finding the program's window): the program started with
# its window found, the start entry clicked, the serpent steered round a square, CPU over a span
# of seconds, and the 200 ms step timed with a perf uprobe. Sourced by bash scripts that
# `set -u`:
#
#   . "$(dirname "$0")/lib/bench_session.sh"
#
# A benchmark that cannot run says why after "not measured:" and exits non-zero: 77 when a tool
# or the display is missing (x_session.sh's skip), 1 when the program misbehaves.

SKIP_LABEL="not measured"
. "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/x_session.sh"

give_up() {
    echo "$SKIP_LABEL: $*"
    exit 1
}

# A scratch folder in WORK, and Xvfb of `size` (WIDTHxHEIGHT) with openbox on a free display.
start_bench_desktop() {
    make_scratch
    start_desktop "$1" x
}

# Starts `command...` with the pointer out of the way: KORVEL_PID, and its window's WINDOW, OX,
# OY (see start_program). Its standard output goes to WORK/korvel.log, its standard error apart
# to WORK/korvel.err (exec keeps the PID the program's). Ends the script when no window named
# Korvel appears within 10 s.
start_korvel() {
    xdotool mousemove 5 5
    start_program 10 bash -c 'exec "$@" 2>"$0"' "$WORK/korvel.err" "$@" ||
        give_up "no window named Korvel within 10 s"
}

# Clicks the title screen's start entry of the window at OX, OY shown at presentation scale
# `scale` (default 1), then moves the pointer off the board.
click_start() {
    local scale=${1:-1}
    xdotool mousemove $((OX + START_X * scale)) $((OY + START_Y * scale)) click 1
    xdotool mousemove $((OX + 700 * scale)) $((OY + 560 * scale))
}

# Steers the serpent, in the background, round a square in the open top-left part of level 1:
# the first step comes 2.2 s after the click, heading right from (20, 20); down at x 100, then
# round the square (100, 170)-(200, 70), 2 s (10 cells) a side, at fixed times so that errors
# do not add up.
steer() {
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
}

# The CPU ticks (utime + stime, what `top` shows, 10 ms each) of process PID so far; 0 once it
# is gone.
cpu_ticks() { awk '{print $14 + $15}' /proc/"$1"/stat 2>/dev/null || echo 0; }

# CPU of PID over SECONDS from /proc, on one line: utime + stime and the scheduler's run time of
# all threads (nanoseconds); wake-ups are context switches.
cpu_over() {
    local pid=$1 seconds=$2
    snapshot() {
        local run=0 switches=0 t
        for t in /proc/"$pid"/task/*; do
            run=$((run + $(cut -d' ' -f1 "$t/schedstat")))
            switches=$((switches + $(awk '/ctxt_switches/ {n += $2} END {print n}' "$t/status")))
        done
        echo "$(cpu_ticks "$pid") $run $switches"
    }
    local before after
    before=$(snapshot)
    sleep "$seconds"
    after=$(snapshot)
    echo "$before $after" | awk -v hz="$(getconf CLK_TCK)" -v s="$seconds" '{
        printf "  cpu %.3f %% (utime+stime %d ticks), run time %.3f %%, %.1f wake-ups/s\n",
               100 * ($4 - $1) / hz / s, $4 - $1, 100 * ($5 - $2) / 1e9 / s, ($6 - $3) / s }'
}

# A perf uprobe on KORVEL's StepGame, PROBE its event, deleted again at exit. perf names the
# group after the program's file; the event is named after this script's PID, since perf refuses
# a second event named StepGame while another run has one. Returns 1 when perf cannot put it
# there (not root, no uprobes).
PROBE=""
add_step_probe() {
    local event=step_game_$$
    PROBE="probe_$(basename "$KORVEL" | tr -c 'A-Za-z0-9_\n' '_'):$event"
    perf probe -q -d "$PROBE" 2>/dev/null
    perf probe -q -x "$KORVEL" -a "$event=StepGame" 2>/dev/null
}
cleanup_after_stop() {
    [ -z "$PROBE" ] || perf probe -q -d "$PROBE" 2>/dev/null
}

# The intervals between the steps perf recorded in file `data`, in ms, one a line.
step_intervals() {
    perf script -i "$1" -F time 2>/dev/null | tr -d ':' |
        awk 'NR > 1 {printf "%.3f\n", ($1 - p) * 1000} {p = $1}'
}
