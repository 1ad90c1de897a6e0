#!/usr/bin/env bash
# Our Windows build's texts under Debian's wine on systems of other languages: whatever the
# system's ANSI code page (1252 for LANG=en_US.UTF-8, 932 for ja_JP.UTF-8, 936 for
# zh_CN.UTF-8, and 65001, the "UTF-8 for non-Unicode programs" setting, through the program's
# manifest), the caption reads the status line and the Esc box its title and question as the
# program's sources write them.
#
#   wine_text_test.sh KORVEL_EXE WINDOW_TEXTS_EXE SOURCE_DIR WORK_DIR
#
# WORK_DIR keeps the Wine prefix and the locales (built with localedef into a folder of its
# own, never into the system's locale archive) between runs, and the screenshots of the last
# run (WORK_DIR/last-run/CODEPAGE-play.png, CODEPAGE-box.png).
# Exit code 0: passed; 1: failed; 77: skipped (wine, a tool or the display is missing).
set -u

EXE=${1:?usage: wine_text_test.sh KORVEL_EXE WINDOW_TEXTS_EXE SOURCE_DIR WORK_DIR}
TEXTS=${2:?usage: wine_text_test.sh KORVEL_EXE WINDOW_TEXTS_EXE SOURCE_DIR WORK_DIR}
SRC=${3:?usage: wine_text_test.sh KORVEL_EXE WINDOW_TEXTS_EXE SOURCE_DIR WORK_DIR}
STATE=${4:?usage: wine_text_test.sh KORVEL_EXE WINDOW_TEXTS_EXE SOURCE_DIR WORK_DIR}

HERE=$(cd "$(dirname "$0")" && pwd)
SKIP_LABEL="SKIP (wine text check)"
. "$(dirname "$0")/../lib/x_session.sh"
. "$(dirname "$0")/wine_session.sh"
require_tools Xvfb openbox xdotool xwininfo xprop wmctrl import convert timeout flock localedef \
    fc-match python3
require_wine
for file in "$EXE" "$TEXTS"; do
    [ -e "$file" ] || { echo "FAIL: $file does not exist"; exit 1; }
done

# --- The texts, as the program's sources hold them ---------------------------------------------

# The first string literal after CALL( in FILE, or the second one with `second`.
literal() {
    local file=$1 call=$2 which=${3:-first}
    local pattern='.*'"$call"'([^"]*"\([^"]*\)".*'
    [ "$which" = second ] && pattern='.*'"$call"'([^"]*"[^"]*"[^"]*"\([^"]*\)".*'
    sed -n "s/$pattern/\\1/p" "$SRC/$file" | head -1
}
# The status line's and the title's captions are constants of view/status_line.h.
caption_constant() { sed -n 's/.*'"$1"'\[\] = "\([^"]*\)".*/\1/p' "$SRC/view/status_line.h"; }
# shellcheck disable=SC2059  # the format is the program's own
STATUS_CAPTION=$(printf "$(caption_constant STATUS_FORMAT | sed 's/%d/%s/g')" 1 0 0)
BOX_TEXT=$(literal app/keys.cpp MessageBoxA)
BOX_TITLE=$(literal app/keys.cpp MessageBoxA second)
TITLE_CAPTION=$(caption_constant TITLE_CAPTION)
# The controls of a dialog of res/korvel.rc, one a line, in the template's order.
dialog_texts() {
    sed -n "/^$1 DIALOG/,/^END/s/^ *CONTROL \"\([^\"]*\)\".*/\1/p" "$SRC/res/korvel.rc"
}
HELP_TEXTS=$(dialog_texts IDD_HELP)
# The game-over dialog's buttons, then the banner its procedure adds.
GAME_OVER_TEXTS=$(dialog_texts IDD_GAME_OVER; literal view/dialogs.cpp CreateWindowExA second)
for text in "$STATUS_CAPTION" "$BOX_TEXT" "$BOX_TITLE" "$TITLE_CAPTION" "$HELP_TEXTS" \
    "$GAME_OVER_TEXTS"; do
    case $text in
        "" | *%*) echo "FAIL: could not read the texts from the sources ('$text')"; exit 1 ;;
    esac
done
echo "wine text check: caption '$TITLE_CAPTION', then '$STATUS_CAPTION'; box '$BOX_TITLE': '$BOX_TEXT'"
echo "wine text check: help dialog '$(echo $HELP_TEXTS)'; game-over dialog '$(echo $GAME_OVER_TEXTS)'"

EXE=$(cd "$(dirname "$EXE")" && pwd)/$(basename "$EXE")
TEXTS=$(cd "$(dirname "$TEXTS")" && pwd)/$(basename "$TEXTS")
use_work_folder "$STATE"

# --- The locales, built into a folder of the test's own -----------------------------------------

LOCALES="en_US ja_JP zh_CN"
for name in $LOCALES; do
    if [ ! -e "$STATE/locale/$name.UTF-8/LC_CTYPE" ]; then
        mkdir -p "$STATE/locale"
        timeout 60 localedef -i "$name" -f UTF-8 "$STATE/locale/$name.UTF-8" >"$WORK/localedef.log" 2>&1 ||
            skip "localedef could not build $name.UTF-8 ($(tail -1 "$WORK/localedef.log"))"
    fi
done
export LOCPATH="$STATE/locale"
unset LC_ALL LANGUAGE

start_xvfb 1280x1024 xvfb
start_openbox xvfb 10

# --- The prefix, made once ----------------------------------------------------------------------

if [ ! -e "$STATE/prefix/.korvel-ready" ]; then
    rm -rf "$STATE/prefix"
    echo "wine text check: creating the Wine prefix in $STATE/prefix (once)"
    LANG=en_US.UTF-8 make_wine_prefix
    # Windows 7 of every language has SimSun, which its dialog fonts fall back on for Chinese
    # characters, and SimHei (黑体, the help dialog's face); Wine has neither, so their names
    # are given to this machine's Chinese font.
    family=$(fc-match -f '%{family[0]}' 'sans-serif:lang=zh-cn')
    for face in SimSun SimHei 黑体; do
        LANG=en_US.UTF-8 wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" \
            /t REG_SZ /d "$family" /f >"$WORK/reg.log" 2>&1 ||
            skip "wine reg failed ($(tail -1 "$WORK/reg.log"))"
    done
    wineserver -w
    touch "$STATE/prefix/.korvel-ready"
fi

# --- A copy of the program for the UTF-8 code page ----------------------------------------------

# Wine takes its ANSI code page from the locale; the "UTF-8 for non-Unicode programs" setting
# it offers only through a program's manifest (activeCodePage). The copy's manifest is the
# program's with that entry added, its first comment shortened so that the bytes keep their
# length.
make_utf8_copy() {
    python3 -c '
import re, sys
sys.path.insert(0, sys.argv[3])
import pe_resources
exe, out = sys.argv[1], sys.argv[2]
data = open(exe, "rb").read()
manifest = next(d for k, d in pe_resources.resources(exe).items() if k[:2] == (24, 1))
entry = (b"<activeCodePage xmlns=\"http://schemas.microsoft.com/SMI/2019/WindowsSettings\">"
         b"UTF-8</activeCodePage>")
changed = manifest.replace(b"</windowsSettings>", entry + b"</windowsSettings>", 1)
comment = re.search(rb"<!--(.*?)-->", changed, re.S)
spare = len(comment.group(1)) - (len(changed) - len(manifest))
if data.count(manifest) != 1 or spare < 0:
    sys.exit("the manifest cannot be changed in place")
changed = changed[:comment.start(1)] + b" " * spare + changed[comment.end(1):]
open(out, "wb").write(data.replace(manifest, changed))
' "$EXE" "$WORK/korvel-utf8.exe" "$HERE"
}

# Whether this Wine gives a program whose manifest asks for UTF-8 that code page.
utf8_code_page_works() {
    cp "$TEXTS" "$WORK/code_page.exe" &&
        python3 -c '
import sys
open(sys.argv[1], "w").write("""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">
  <application xmlns="urn:schemas-microsoft-com:asm.v3"><windowsSettings>
    <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8</activeCodePage>
  </windowsSettings></application>
</assembly>
""")' "$WORK/code_page.exe.manifest" &&
        [ "$(LANG=en_US.UTF-8 timeout 30 wine "$WORK/code_page.exe" --code-page | tr -d '\r')" = 65001 ]
}

# --- One game per code page ---------------------------------------------------------------------


# The texts of a dialog of the main window into FILE (see window_texts.cpp); fails while there
# is none.
dialog_shown() {
    timeout 30 wine "$TEXTS" --owned-by "$TITLE_CAPTION" >"$1" 2>/dev/null
}
no_dialog() { ! dialog_shown "$WORK/none.txt"; }

# The dialog's controls in FILE read as the template LINES has them.
check_dialog_texts() {
    local file=$1 lines=$2 what=$3 held
    held=$(tr -d '\r' <"$file" | sed -n 's/^child\t//p')
    if [ "$held" = "$lines" ]; then
        pass "$what: $(echo $held)"
    else
        fail "$what: the controls hold '$(echo $held)', not '$(echo $lines)'"
    fi
}

# Plays one game under LANG=$1 with program $2, expecting ANSI code page $3: the caption at the
# title screen and while playing, the Esc box's title and question; then OK.
check_code_page() {
    local lang=$1 program=$2 expected=$3 page texts
    export LANG=$lang
    page=$(timeout 30 wine "$TEXTS" --code-page | tr -d '\r')
    [ "$program" != "$EXE" ] && page="$expected (the program's manifest)"
    echo "wine text check: LANG=$lang, ANSI code page $page"
    if [ "${page%% *}" != "$expected" ]; then
        fail "LANG=$lang: Wine's ANSI code page is $page, not $expected"
        return
    fi
    xdotool mousemove 5 5
    if ! start_program 30 wine "$program"; then
        fail "$expected: no window named $TITLE_CAPTION within 30 s ($(tail -2 "$WORK/korvel.log"))"
        wineserver -k
        return
    fi
    if caption_is "$TITLE_CAPTION"; then
        pass "$expected: the title screen's caption reads '$TITLE_CAPTION'"
    else
        fail "$expected: the title screen's caption reads '$(caption)'"
    fi
    wait_until 15 title_shown
    xdotool mousemove $((OX + HELP_X)) $((OY + HELP_Y)) click 1
    if wait_until 10 dialog_shown "$WORK/$expected-help.txt"; then
        import -window root "$WORK/$expected-help.png" 2>/dev/null
        check_dialog_texts "$WORK/$expected-help.txt" "$HELP_TEXTS" "$expected: the help dialog"
        xdotool key Return
        wait_until 10 no_dialog || fail "$expected: the help dialog stays after Enter"
    else
        fail "$expected: no help dialog after a click on its entry"
    fi
    xdotool mousemove $((OX + START_X)) $((OY + START_Y)) click 1
    if wait_until 10 caption_is "$STATUS_CAPTION"; then
        pass "$expected: the caption while playing reads '$STATUS_CAPTION'"
    else
        fail "$expected: the caption while playing reads '$(caption)'"
    fi
    import -window root "$WORK/$expected-play.png" 2>/dev/null
    escape_to_box "$BOX_TITLE"
    if [ -n "$BOX" ]; then
        pass "$expected: Esc brings up a box titled '$BOX_TITLE' (_NET_WM_NAME)"
        texts=$(timeout 30 wine "$TEXTS" "$BOX_TITLE" | tr -d '\r')
        import -window root "$WORK/$expected-box.png" 2>/dev/null
        if grep -qxF "child	$BOX_TEXT" <<<"$texts"; then
            pass "$expected: the box asks '$BOX_TEXT'"
        else
            fail "$expected: the box holds: $(tr '\n\t' '  ' <<<"$texts")"
        fi
        focus_window "$BOX"
        if [ "$expected" = 1252 ]; then
            # Cancel: the game plays on, up to the game-over dialog (the serpent runs into the
            # right border).
            xdotool key Escape
            if wait_until 40 dialog_shown "$WORK/$expected-game-over.txt"; then
                import -window root "$WORK/$expected-game-over.png" 2>/dev/null
                check_dialog_texts "$WORK/$expected-game-over.txt" "$GAME_OVER_TEXTS" \
                    "$expected: the game-over dialog"
            else
                fail "$expected: no game-over dialog"
            fi
        else
            xdotool key Return
        fi
    else
        fail "$expected: no box titled '$BOX_TITLE' after Esc"
    fi
    # OK ends the program (wine_test.sh checks how); a game-over dialog left up is ended here.
    [ "$expected" = 1252 ] || wait_exit 10
    kill "$KORVEL_PID" 2>/dev/null
    wineserver -k
    wineserver -w
}

check_code_page en_US.UTF-8 "$EXE" 1252
check_code_page ja_JP.UTF-8 "$EXE" 932
check_code_page zh_CN.UTF-8 "$EXE" 936
if utf8_code_page_works; then
    if make_utf8_copy; then
        check_code_page en_US.UTF-8 "$WORK/korvel-utf8.exe" 65001
    else
        fail "65001: could not make the copy of the program with the UTF-8 code page"
    fi
else
    echo "wine text check: this Wine does not give a manifest's UTF-8 code page; 65001 not checked"
fi

echo "wine text check: screenshots in $WORK"
finish
