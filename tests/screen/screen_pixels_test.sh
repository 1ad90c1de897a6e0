#!/usr/bin/env bash
# The screenshot reader and the generated facts the shell tests read.
#
#   screen_pixels_test.sh path/to/screen_pixels path/to/screen_facts.sh
set -u
TOOL=${1:?usage: screen_pixels_test.sh screen_pixels screen_facts.sh}
FACTS=${2:?usage: screen_pixels_test.sh screen_pixels screen_facts.sh}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
check() {  # what expected actual
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAIL: $1: expected '$2', got '$3'"
        FAILURES=$((FAILURES + 1))
    fi
}

# A 4x3 image, black but for a green column x = 1, rows 0 and 1, and a red corner (3, 2).
{
    printf 'P6\n# a comment\n4 3\n255\n'
    printf '\000\000\000\000\252\000\000\000\000\000\000\000'
    printf '\000\000\000\000\252\000\000\000\000\000\000\000'
    printf '\000\000\000\000\000\000\000\000\000\377\000\000'
} >"$WORK/shot.ppm"

check "points, counts and a box in one run, in order" \
    "$(printf '0,170,0\n255,0,0\nnone\n2\n2\n1 2 1 0\n0 0 0 0')" \
    "$("$TOOL" "$WORK/shot.ppm" at 1 0 at 3 2 at 4 0 count 0 0 4 3 0,170,0 \
        count -5 -5 100 100 0,170,0 box 0,170,0 box 1,2,3)"
check "a rectangle outside the image counts nothing" 0 "$("$TOOL" "$WORK/shot.ppm" count 5 5 2 2 0,0,0)"

head -c 20 "$WORK/shot.ppm" >"$WORK/short.ppm"
for bad in "$WORK/short.ppm at 0 0" "$WORK/missing.ppm at 0 0" "$WORK/shot.ppm at 1" \
    "$WORK/shot.ppm at x 0" "$WORK/shot.ppm count 0 0 1 1 256,0,0" "$WORK/shot.ppm frob"; do
    # shellcheck disable=SC2086  # the words of each case are its arguments
    out=$("$TOOL" $bad 2>"$WORK/err")
    rc=$?
    check "refused with a message: $bad" "1 yes" "$rc $([ -s "$WORK/err" ] && echo yes)"
done

# The facts are view/'s: the start entry's point lies inside its frame, the frame's top edge
# middle on the frame.
. "$FACTS"
set -- $START_FRAME
check "the start point lies inside its frame" yes \
    "$([ "$START_X" -gt "$3" ] && [ "$START_X" -lt "$5" ] && [ "$START_Y" -gt "$2" ] &&
        [ "$START_Y" -lt "$8" ] && echo yes)"
check "each entry has a point and a frame" 4 \
    "$(for e in $ENTRIES; do x=${e}_X f=${e}_FRAME; [ -n "${!x:-}" ] && [ -n "${!f:-}" ] && echo; done | wc -l)"

[ "$FAILURES" -eq 0 ] || exit 1
