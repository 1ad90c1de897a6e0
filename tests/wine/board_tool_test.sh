#!/usr/bin/env bash
# The Wine check's comparison tool without Wine: our layer's own screens compared with
# themselves are alike, a blank screen differs near the bricks, a known difference over its
# bound or a stale one fails, and input it cannot read is refused.
#
#   board_tool_test.sh path/to/korvel_wine_board
set -u
TOOL=${1:?usage: board_tool_test.sh path/to/korvel_wine_board}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0

# Runs the tool; expects exit code $1 and, when given, the text $2 in its output.
expect() {
    local code=$1 text=$2
    shift 2
    "$TOOL" "$@" >"$WORK/out.txt" 2>&1
    local rc=$?
    if [ "$rc" -ne "$code" ] || ! grep -qF -- "$text" "$WORK/out.txt"; then
        echo "FAIL: $* gave exit code $rc (wanted $code and '$text'):"
        sed 's/^/    /' "$WORK/out.txt"
        FAILURES=$((FAILURES + 1))
    fi
}

{
    printf 'P6\n801 601\n255\n'
    head -c $((801 * 601 * 3)) /dev/zero
} >"$WORK/black.ppm"
: >"$WORK/none.txt"
printf 'intro brick 1000000\n' >"$WORK/brick.txt"
printf '# few\nintro brick 10\n' >"$WORK/few-bricks.txt"
printf 'intro brick\n' >"$WORK/unbounded.txt"

for scene in title intro play; do
    # The black screen gives the reference; that reference against itself is alike.
    expect 1 "" "$scene" "$WORK/black.ppm" "$WORK/$scene" "$WORK/none.txt"
    expect 0 " 0 of " "$scene" "$WORK/$scene-reference.ppm" "$WORK/$scene-again" "$WORK/none.txt"
done
expect 1 "intro: unexpected difference near brick" intro "$WORK/black.ppm" "$WORK/x" "$WORK/none.txt"
expect 0 "every difference is listed as known" intro "$WORK/black.ppm" "$WORK/x" "$WORK/brick.txt"
expect 1 "more than the 10 that 'intro brick 10' in $WORK/few-bricks.txt allows" \
    intro "$WORK/black.ppm" "$WORK/x" "$WORK/few-bricks.txt"
expect 1 "'intro brick' is listed in $WORK/brick.txt but no longer differs" \
    intro "$WORK/intro-reference.ppm" "$WORK/x" "$WORK/brick.txt"
expect 2 "line 1: not \"SCENE KIND MAX_PIXELS\"" \
    intro "$WORK/black.ppm" "$WORK/x" "$WORK/unbounded.txt"
expect 0 "matches step 0 of 0..15" play "$WORK/play-reference.ppm" "$WORK/x" "$WORK/none.txt"

printf 'P6\n801 601\n255\n' >"$WORK/short.ppm"
expect 2 "cut short" intro "$WORK/short.ppm" "$WORK/x" "$WORK/none.txt"
expect 2 "usage" other "$WORK/black.ppm" "$WORK/x" "$WORK/none.txt"
{
    printf 'P6\n800 600\n255\n'
    head -c $((800 * 600 * 3)) /dev/zero
} >"$WORK/small.ppm"
expect 1 "the client areas differ in size: ours 801x601, observed 800x600" \
    intro "$WORK/small.ppm" "$WORK/x" "$WORK/none.txt"

if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
