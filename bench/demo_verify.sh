#!/usr/bin/env bash
# How fast --verify replays a ten-minute game, and how large its demo is: the soak's autopilot
# plays ten virtual minutes (eating, levelling up, steering), recorded as a demo; the program then
# verifies it five times and the best time is taken.
#
#   bench/demo_verify.sh [BUILD]   (default build; needs korvel and tests/soak/korvel_soak)
set -euo pipefail
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tests/soak/korvel_soak" --seed 11 --session-minutes 10 --keep-going 1 \
    --demo "$work/ten-minutes.kdemo" >/dev/null
"$build/korvel" --verify "$work/ten-minutes.kdemo"
best=""
for _ in 1 2 3 4 5; do
    start=$(date +%s%N)
    "$build/korvel" --verify "$work/ten-minutes.kdemo" >/dev/null
    ms=$((($(date +%s%N) - start) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
done
echo "demo of a ten-minute game: $(stat -c %s "$work/ten-minutes.kdemo") bytes; --verify takes ${best} ms (best of 5)"
