# What the tests that run our Windows build under Debian's wine share, sourced after
# ../lib/x_session.sh: the 32-bit wine or a skip, a prefix, the zh_CN.UTF-8 locale, and the
# check of the title screen; the main window's caption and its Esc box.

# Skips unless wine and its 32-bit loader are there.
require_wine() {
    require_tools wine wineboot wineserver
    [ -x /usr/lib/wine/wine ] || skip "the 32-bit wine loader is missing (the wine32:i386 package)"
}

# Wine's settings for the prefix at DIR: 32-bit, quiet, without the wine-mono and wine-gecko
# install prompts; `extra` overrides are added (such as winemenubuilder.exe=d).
use_wine_prefix() {
    export WINEPREFIX=$1 WINEARCH=win32 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=${2:+;$2}"
}

# The work folder DIR, kept between runs: STATE its absolute path, one run at a time (they
# share the prefix in it), WORK its emptied last-run/ folder for this run's logs and pictures,
# the prefix STATE/prefix in use and its server (only that one) ended at exit.
use_work_folder() {
    mkdir -p "$1" || exit 1
    STATE=$(cd "$1" && pwd)
    exec 9>"$STATE/lock"
    flock -w 150 9 || skip "another run holds $STATE/lock"
    WORK="$STATE/last-run"
    rm -rf "$WORK"
    mkdir -p "$WORK"
    use_wine_prefix "$STATE/prefix"
    cleanup_before_stop() { wineserver -k 2>/dev/null; }
}

# Creates the prefix WINEPREFIX with wineboot (its log in WORK/wineboot.log), or skips when
# wine cannot run here.
make_wine_prefix() {
    if ! timeout 100 wineboot -i >"$WORK/wineboot.log" 2>&1 || ! timeout 30 wineserver -w; then
        skip "wine cannot run here: wineboot failed or took over 100 s ($(tail -2 "$WORK/wineboot.log"))"
    fi
}

# LANG=zh_CN.UTF-8: the system's locale, or one built from the `locales` sources into DIR
# (kept there for the next run).
use_chinese_locale() {
    local dir=$1
    if locale -a 2>/dev/null | grep -qix 'zh_CN\.utf-\?8'; then
        export LANG=zh_CN.UTF-8
    else
        if [ ! -e "$dir/zh_CN.UTF-8/LC_CTYPE" ]; then
            mkdir -p "$dir"
            timeout 60 localedef -i zh_CN -f UTF-8 "$dir/zh_CN.UTF-8" >"$WORK/localedef.log" 2>&1 ||
                skip "no zh_CN.UTF-8 locale and localedef could not build one ($(tail -1 "$WORK/localedef.log"))"
        fi
        export LOCPATH=$dir LANG=zh_CN.UTF-8
    fi
    unset LC_ALL LANGUAGE
}

# The title screen in the window at OX, OY: the green title in its band and nothing green above
# it (x_session.sh's title_shown), then the four white menu labels.
check_title_screen() {
    local entry label lx ly count
    if wait_until 15 title_shown; then
        pass "the title in green ($TITLE_GREEN) in its band ($TITLE_BAND)"
    else
        # shellcheck disable=SC2086  # TITLE_BAND is "x y width height"
        fail "no green title in its band ($TITLE_BAND): $(count_title_band $TITLE_BAND) pixels (in it, above it)"
    fi
    for entry in $ENTRIES; do
        label=${entry}_LABEL
        read -r lx ly <<<"${!label}"
        count=$(count_colour "$lx" "$ly" 110 26 "$LABEL_WHITE")
        if [ "$count" -ge 50 ]; then
            pass "a label in white at ($lx, $ly): $count pixels"
        else
            fail "no white label at ($lx, $ly): $count pixels"
        fi
    done
}

# The caption of the window WINDOW as the window manager reads it (_NET_WM_NAME, UTF-8).
caption() {
    LC_ALL=C.UTF-8 xprop -id "$WINDOW" _NET_WM_NAME 2>/dev/null | sed -n 's/^[^"]*"\(.*\)"$/\1/p'
}
caption_is() { [ "$(caption)" = "$1" ]; }

# Esc in the main window WINDOW: BOX is the box titled TITLE that comes up within 10 s, or empty.
BOX=""
escape_to_box() {
    focus_window "$WINDOW"
    xdotool key Escape
    BOX=$(find_window "^$1\$" 10)
}
