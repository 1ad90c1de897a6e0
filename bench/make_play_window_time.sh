#!/usr/bin/env bash
# How long `make play` takes on a fresh clone until the game's window appears: clones REVISION
# (default HEAD) of this repository into a scratch directory, runs `make play` there under a
# virtual display with a window manager, and prints the seconds to the window named Korvel.
# Packages already installed are not installed again, so on a prepared machine this is the
# configure and build time.
#
#   bench/make_play_window_time.sh [REVISION]
set -u
REVISION=${1:-HEAD}
for tool in git Xvfb openbox xdotool wmctrl; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
WORK=$(mktemp -d)
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$WORK"
}
trap cleanup EXIT

git clone -q "$(git rev-parse --show-toplevel)" "$WORK/korvel" &&
    git -C "$WORK/korvel" checkout -q "$REVISION" || exit 1

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=("$!")
read -r -t 10 -u "$fd" number || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"
openbox >/dev/null 2>&1 &
PIDS+=("$!")

start=$(date +%s%N)
(cd "$WORK/korvel" && SDL_AUDIODRIVER=dummy exec make play) >"$WORK/play.log" 2>&1 &
PLAY=$!
PIDS+=("$PLAY")
until window=$(xdotool search --name '^Korvel$' 2>/dev/null | head -1) && [ -n "$window" ]; do
    kill -0 "$PLAY" 2>/dev/null || { tail -5 "$WORK/play.log"; echo "make play ended without a window" >&2; exit 1; }
    sleep 0.05
done
end=$(date +%s%N)
wmctrl -i -c "$window"
echo "make play on a fresh clone of $(git -C "$WORK/korvel" log -1 --format=%h): window after $(((end - start) / 1000000)) ms ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
