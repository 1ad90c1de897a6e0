#!/usr/bin/env bash
# The Debian package that `make package` builds (PACKAGE_DIR/korvel_*.deb):
#
#   package_test.sh lintian PACKAGE_DIR   lintian finds no error and no warning
#   package_test.sh install PACKAGE_DIR   dpkg -i on this machine, the installed game from its
#                                         desktop entry's command under Xvfb with openbox: the
#                                         title screen, the window's class, closing with exit
#                                         code 0; then dpkg -r
#
# Exit code 0: passed; 1: failed; 77: skipped (no package built, not root, a tool missing).
set -u
MODE=${1:?usage: package_test.sh lintian|install PACKAGE_DIR}
DIR=${2:-}

skip() {
    echo "SKIP: $*"
    exit 77
}

DEB=$(ls "$DIR"/korvel_*.deb 2>/dev/null | head -1)
[ -n "$DIR" ] && [ -n "$DEB" ] || skip "no package in '${DIR}': build it with 'make package'"

if [ "$MODE" = lintian ]; then
    command -v lintian >/dev/null || skip "lintian is not installed"
    lintian --fail-on error,warning "$DEB" >"$DIR/lintian.log" 2>&1
    code=$?
    grep -v 'running with root privileges' "$DIR/lintian.log"
    [ "$code" = 0 ] || { echo "FAIL: lintian reports errors or warnings on $DEB"; exit 1; }
    echo "ok: lintian reports no error and no warning on $(basename "$DEB")"
    exit 0
fi

[ "$MODE" = install ] || { echo "usage: package_test.sh lintian|install PACKAGE_DIR"; exit 1; }
[ "$(id -u)" = 0 ] || skip "installing the package needs root (run as root on a throwaway machine)"
for tool in dpkg flock Xvfb openbox xdotool xprop wmctrl xwininfo import convert timeout; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done
# One of these tests at a time on the machine, whichever checkout it comes from.
exec {lock}>/tmp/korvel-package-test.lock
flock -w 600 "$lock" || skip "another run of this test held its lock for 10 minutes"
status=$(dpkg-query -W -f='${Status}' korvel 2>/dev/null || true)
[ "$status" != "install ok installed" ] || skip "korvel is already installed here; this test leaves it alone"

WORK=$(mktemp -d)
PIDS=()
INSTALLED=0
FAILURES=0
pass() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}

# dpkg has no lock timeout of its own: other package work on the machine may hold the lock.
dpkg_locked() {
    local tries=150
    while :; do
        "$@" >"$WORK/dpkg.log" 2>&1 && return 0
        grep -q 'lock' "$WORK/dpkg.log" || return 1
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 2
    done
}

stop_processes() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null; done
    PIDS=()
}

remove_package() {
    [ "$INSTALLED" = 1 ] || return 0
    INSTALLED=0
    if dpkg_locked dpkg -r korvel; then
        pass "dpkg -r korvel"
    else
        fail "dpkg -r korvel: $(tail -2 "$WORK/dpkg.log")"
    fi
}

cleanup() {
    stop_processes
    remove_package
    rm -rf "$WORK"
}
trap cleanup EXIT

wait_until() {
    local tries=$(($1 * 5))
    shift
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.2
        tries=$((tries - 1))
    done
    return 1
}

INSTALLED=1
if ! dpkg_locked dpkg -i "$DEB"; then
    cat "$WORK/dpkg.log"
    dpkg-query -W korvel >/dev/null 2>&1 || INSTALLED=0
    echo "FAIL: dpkg -i $(basename "$DEB")"
    exit 1
fi
pass "dpkg -i $(basename "$DEB")"

DESKTOP=/usr/share/applications/korvel.desktop
COMMAND=$(sed -n 's/^Exec=//p' "$DESKTOP")
WM_CLASS=$(sed -n 's/^StartupWMClass=//p' "$DESKTOP")
# Debian's PATH for users holds /usr/games; root's does not.
[ "$(PATH="/usr/games:$PATH"; command -v "$COMMAND")" = /usr/games/korvel ] ||
    fail "the desktop entry's command '$COMMAND' is not the installed /usr/games/korvel"

# A display of our own: Xvfb picks a free number and writes it to the pipe.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
PIDS+=("$!")
read -r -t 10 -u "$fd" number || { cat "$WORK/xvfb.log"; skip "Xvfb did not start"; }
export DISPLAY=":$number"
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=("$!")
wait_until 5 wmctrl -m >/dev/null 2>&1 || skip "openbox did not start"

SDL_AUDIODRIVER=dummy PATH="/usr/games:$PATH" "$COMMAND" >"$WORK/korvel.log" 2>&1 &
KORVEL_PID=$!
PIDS+=("$KORVEL_PID")
WINDOW=$(timeout 10 xdotool search --sync --name '^Korvel$' 2>/dev/null | head -1)
if [ -z "$WINDOW" ]; then
    fail "the installed game shows no window ($(tail -3 "$WORK/korvel.log"))"
    exit 1
fi
OX=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left X/ {print $4}')
OY=$(xwininfo -id "$WINDOW" | awk '/Absolute upper-left Y/ {print $4}')

# The title screen: the green title "Korvel" (0,170,0) and the white menu labels.
title_shown() {
    import -window root "$WORK/shot.png" 2>/dev/null || return 1
    local green white
    green=$(convert "$WORK/shot.png" -crop "650x110+$((OX + 200))+$((OY + 60))" -depth 8 txt:- | grep -c '(0,170,0)')
    white=$(convert "$WORK/shot.png" -crop "115x185+$((OX + 345))+$((OY + 250))" -depth 8 txt:- | grep -c '(255,255,255)')
    [ "$green" -ge 100 ] && [ "$white" -ge 100 ]
}
if wait_until 10 title_shown; then
    pass "the installed game shows its title screen"
else
    fail "no title screen (green title and white labels) in the installed game's window"
fi
[ -n "${KORVEL_SHOT_DIR:-}" ] && mkdir -p "$KORVEL_SHOT_DIR" && cp "$WORK/shot.png" "$KORVEL_SHOT_DIR/installed.png"

class=$(xprop -id "$WINDOW" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
if [ -n "$WM_CLASS" ] && [ "$class" = "$WM_CLASS" ]; then
    pass "the window's class '$class' is the desktop entry's StartupWMClass"
else
    fail "the window's class is '$class', the desktop entry says '$WM_CLASS'"
fi

wmctrl -i -c "$WINDOW"
EXIT_CODE=timeout
for _ in $(seq 25); do
    if ! kill -0 "$KORVEL_PID" 2>/dev/null; then
        wait "$KORVEL_PID"
        EXIT_CODE=$?
        break
    fi
    sleep 0.2
done
if [ "$EXIT_CODE" = 0 ]; then
    pass "closing the window ends the installed game with 0"
else
    fail "after closing the window: exit code $EXIT_CODE"
fi

stop_processes
remove_package
if [ "$FAILURES" -gt 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
fi
echo "all checks passed"
