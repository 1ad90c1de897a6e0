#!/usr/bin/env bash
# The Debian package that `make package` builds (PACKAGE_DIR/korvel_*.deb):
#
#   package_test.sh lintian PACKAGE_DIR   lintian finds no error and no warning, and with
#                                         --pedantic -I no note at the info level either
#   package_test.sh install PACKAGE_DIR   dpkg -i on this machine, the installed game from its
#                                         desktop entry's command under Xvfb with openbox: the
#                                         title screen, the window's class, closing with exit
#                                         code 0; then dpkg -r
#
# Exit code 0: passed; 1: failed; 77: skipped (no package built, not root, a tool missing).
set -u
MODE=${1:?usage: package_test.sh lintian|install PACKAGE_DIR}
DIR=${2:-}

. "$(dirname "$0")/../lib/x_session.sh"

DEB=$(ls "$DIR"/korvel_*.deb 2>/dev/null | head -1)
[ -n "$DIR" ] && [ -n "$DEB" ] || skip "no package in '${DIR}': build it with 'make package'"

if [ "$MODE" = lintian ]; then
    command -v lintian >/dev/null || skip "lintian is not installed"
    lintian --fail-on error,warning "$DEB" >"$DIR/lintian.log" 2>&1
    code=$?
    grep -v 'running with root privileges' "$DIR/lintian.log"
    [ "$code" = 0 ] || { echo "FAIL: lintian reports errors or warnings on $DEB"; exit 1; }
    echo "ok: lintian reports no error and no warning on $(basename "$DEB")"
    lintian --pedantic -I "$DEB" 2>&1 | grep -v 'running with root privileges' >"$DIR/lintian-info.log"
    if grep -q '^[EWIP]:' "$DIR/lintian-info.log"; then
        cat "$DIR/lintian-info.log"
        echo "FAIL: lintian --pedantic -I has something to say on $(basename "$DEB")"
        exit 1
    fi
    echo "ok: lintian --pedantic -I has nothing to say on $(basename "$DEB")"
    exit 0
fi

[ "$MODE" = install ] || { echo "usage: package_test.sh lintian|install PACKAGE_DIR"; exit 1; }
[ "$(id -u)" = 0 ] || skip "installing the package needs root (run as root on a throwaway machine)"
require_tools dpkg flock Xvfb openbox xdotool xprop wmctrl xwininfo import convert timeout
# One of these tests at a time on the machine, whichever checkout it comes from.
exec {lock}>/tmp/korvel-package-test.lock
flock -w 600 "$lock" || skip "another run of this test held its lock for 10 minutes"
status=$(dpkg-query -W -f='${Status}' korvel 2>/dev/null || true)
[ "$status" != "install ok installed" ] || skip "korvel is already installed here; this test leaves it alone"

make_scratch
INSTALLED=0

# dpkg has no lock timeout of its own: other package work on the machine may hold the lock.
# Tried every 2 s for up to 300 s on the clock.
dpkg_locked() {
    local deadline=$(($(now_us) + 300 * 1000000))
    while :; do
        "$@" >"$WORK/dpkg.log" 2>&1 && return 0
        grep -q 'lock' "$WORK/dpkg.log" || return 1
        [ "$(now_us)" -lt "$deadline" ] || return 1
        sleep 2
    done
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

cleanup_after_stop() { remove_package; }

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

start_desktop 1024x768 x

if ! start_program 10 env SDL_AUDIODRIVER=dummy PATH="/usr/games:$PATH" "$COMMAND"; then
    fail "the installed game shows no window ($(tail -3 "$WORK/korvel.log"))"
    exit 1
fi

# The title screen: the green title and the white menu labels.
title_screen_shown() { title_shown && [ "$(count_colour $LABEL_BAND "$LABEL_WHITE")" -ge 100 ]; }
if wait_until 10 title_screen_shown; then
    pass "the installed game shows its title screen"
else
    fail "no title screen (green title and white labels) in the installed game's window"
fi
[ -n "${KORVEL_SHOT_DIR:-}" ] && mkdir -p "$KORVEL_SHOT_DIR" && convert "$WORK/shot.ppm" "$KORVEL_SHOT_DIR/installed.png"

class=$(xprop -id "$WINDOW" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
if [ -n "$WM_CLASS" ] && [ "$class" = "$WM_CLASS" ]; then
    pass "the window's class '$class' is the desktop entry's StartupWMClass"
else
    fail "the window's class is '$class', the desktop entry says '$WM_CLASS'"
fi

wmctrl -i -c "$WINDOW"
wait_exit 5
if [ "$EXIT_CODE" = 0 ]; then
    pass "closing the window ends the installed game with 0"
else
    fail "after closing the window: exit code $EXIT_CODE"
fi

stop_processes
remove_package
finish
