#!/usr/bin/env bash
# --verify on broken copies of a good demo: each gets one line on standard error, nothing on
# standard output, and exit code 1; the cut-short one is replayed to its last complete record.
#
#   broken_demos_test.sh path/to/korvel good.kdemo
set -u
KORVEL=${1:?usage: broken_demos_test.sh path/to/korvel good.kdemo}
GOOD=${2:?}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
SIZE=$(stat -c %s "$GOOD")

# expect NAME PATTERN: verifies WORK/NAME, wants exit 1 and one line matching PATTERN.
expect() {
    local name=$1 pattern=$2
    timeout 20 "$KORVEL" --verify "$WORK/$name" >"$WORK/out" 2>"$WORK/err"
    local code=$?
    if [ "$code" = 1 ] && [ ! -s "$WORK/out" ] && [ "$(wc -l <"$WORK/err")" = 1 ] &&
        grep -q -- "$pattern" "$WORK/err"; then
        echo "ok: $name: $(cat "$WORK/err")"
    else
        echo "FAIL: $name: exit $code, stdout '$(cat "$WORK/out")', stderr '$(cat "$WORK/err")'"
        FAILURES=$((FAILURES + 1))
    fi
}

# flip NAME OFFSET: a copy with the byte at OFFSET inverted.
flip() {
    cp "$GOOD" "$WORK/$1"
    local byte
    byte=$(od -An -tu1 -j "$2" -N1 "$GOOD" | tr -d ' ')
    printf "$(printf '\\%03o' $((255 - byte)))" | dd of="$WORK/$1" bs=1 seek="$2" conv=notrunc status=none
}

head -c $((SIZE / 2)) "$GOOD" >"$WORK/cut_in_the_middle"
expect cut_in_the_middle 'cut short.*replayed to its last complete record'
head -c $((SIZE - 6)) "$GOOD" >"$WORK/cut_before_its_end"
expect cut_before_its_end 'cut short'
head -c 8 "$GOOD" >"$WORK/truncated_header"
expect truncated_header 'truncated'
: >"$WORK/empty"
expect empty 'is not a Korvel demo (the file is empty)$'
printf 'RIFF\0\0\0\0WAVEfmt ' >"$WORK/foreign"
expect foreign "foreign' is not a Korvel demo$"
{ head -c 12 "$GOOD"; printf '\011'; tail -c +14 "$GOOD"; } >"$WORK/newer_format"
expect newer_format 'newer Korvel'
flip damaged_in_the_middle $((SIZE / 2))
expect damaged_in_the_middle 'damaged at byte'
{ cat "$GOOD"; printf 'T\001'; } >"$WORK/bytes_after_the_end"
expect bytes_after_the_end 'damaged.*after the end'
expect missing_file 'cannot read'

[ "$FAILURES" = 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
