#!/usr/bin/env bash
# The built program's answers before any window: --version (the version the build knows),
# --help, and a one-line error with exit code 2 for anything else.
#
#   command_line_test.sh path/to/korvel VERSION
set -u
KORVEL=${1:?usage: command_line_test.sh path/to/korvel VERSION}
VERSION=${2:?}
FAILURES=0
OUT=$(mktemp)
ERR=$(mktemp)
trap 'rm -f "$OUT" "$ERR"' EXIT

# run EXPECTED_CODE ARGS...: runs without a display, so nothing can open a window.
run() {
    local want=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$KORVEL" "$@" >"$OUT" 2>"$ERR"
    local code=$?
    if [ "$code" != "$want" ]; then
        echo "FAIL: korvel $* exited with $code, not $want"
        FAILURES=$((FAILURES + 1))
        return 1
    fi
}
check() {  # description, then a command that must succeed
    local what=$1
    shift
    if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; FAILURES=$((FAILURES + 1)); fi
}

run 0 --version && check "--version prints 'korvel $VERSION' alone" \
    test "$(cat "$OUT")" = "korvel $VERSION" -a ! -s "$ERR"
run 0 --help && check "--help prints the usage on standard output" \
    grep -q '^Usage: korvel \[--scale N\]' "$OUT"
for args in "--bogus" "--scale 9" "--scale" "extra" "--record" "--verify=" \
    "--record a.kdemo --replay b.kdemo" "--record /nonexistent/folder/a.kdemo"; do
    # shellcheck disable=SC2086
    run 2 $args && check "'korvel $args': one line on standard error, nothing on standard output" \
        test "$(wc -l <"$ERR")" = 1 -a ! -s "$OUT"
done
# A demo that cannot be written says why, in the system's words.
run 2 --record /dev/full && check "'korvel --record /dev/full' names the reason" \
    grep -qx "korvel: cannot write the demo '/dev/full': No space left on device" "$ERR"
# A demo is created before the window opens: without a display, the file is there (its header).
DEMO=$(mktemp -u)
run 1 --record "$DEMO" && check "--record creates its file before the window opens" \
    test "$(head -c 12 "$DEMO")" = "KORVEL DEMO"
# The program's one voice: one "korvel: " line for no display, when recording or replaying too.
for args in "--record $DEMO" "--replay $DEMO"; do
    # shellcheck disable=SC2086
    run 1 $args && check "'korvel ${args%% *}' without a display: one 'korvel: ' line" \
        test "$(wc -l <"$ERR")" = 1 -a "$(grep -c '^korvel: cannot open a display' "$ERR")" = 1
done
rm -f "$DEMO"
# A good option and no display: the game starts, finds no desktop and says so (exit code 1).
run 1 --scale 2 && check "--scale 2 goes on to the game" grep -q 'cannot open a display' "$ERR"

[ "$FAILURES" = 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
