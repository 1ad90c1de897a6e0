#!/usr/bin/env bash
# The two Windows downloads under Debian's wine (32-bit), on Xvfb with openbox in a zh_CN.UTF-8
# locale, in a Wine prefix made afresh for each run:
# - the portable zip holds korvel.exe (importing only system DLLs), the README and the
#   notices; the game starts from the unpacked folder, shows its title screen and ends with 0
#   when its window is closed;
# - the installer's language follows the system's (its window caption in English and Chinese),
#   and closed at once it leaves nothing;
# - a silent install (/S /DESKTOP) makes exactly its files, the Start menu and desktop shortcuts
#   and the Add/Remove Programs entry with the version resource's values; the game starts from
#   where the shortcut points, the same way; the silent uninstall leaves drive C and the
#   registry as they were before the install;
# - a silent install without /DESKTOP makes no desktop shortcut; the uninstaller's language
#   follows the system's too; the uninstall keeps a file the player put in the game's folder
#   and a desktop Korvel.lnk of the player's own;
# - while the installed game runs, the installer and the uninstaller change nothing: silently
#   they end with exit code 2, shown they ask (Retry / Cancel, screenshots installer-running.png
#   and uninstaller-running.png); once it is closed both go through; an uninstall that cannot
#   remove a file keeps its uninstaller and its Add/Remove Programs entry.
#
#   windows_dist_test.sh SETUP_EXE ZIP SOURCE_DIR WORK_DIR
#
# WORK_DIR keeps the locale between runs, and the prefix, logs and screenshots of the last run.
# Exit code 0: passed; 1: failed; 77: skipped (wine, a tool or the display is missing).
set -u

USAGE="usage: windows_dist_test.sh SETUP_EXE ZIP SOURCE_DIR WORK_DIR"
SETUP=${1:?$USAGE}
ZIP=${2:?$USAGE}
SRC=${3:?$USAGE}
STATE=${4:?$USAGE}
HERE=$(cd "$(dirname "$0")" && pwd)

SKIP_LABEL="SKIP (Windows downloads under wine)"
. "$HERE/../lib/x_session.sh"
. "$HERE/wine_session.sh"
require_tools Xvfb openbox xdotool xwininfo xprop wmctrl import convert timeout flock unzip \
    winepath strings python3 i686-w64-mingw32-objdump iconv
require_wine
for file in "$SETUP" "$ZIP" "$SRC/res/korvel.rc" "$SRC/README.md"; do
    if [ ! -e "$file" ]; then
        echo "FAIL: $file does not exist"
        exit 1
    fi
done
SETUP=$(cd "$(dirname "$SETUP")" && pwd)/$(basename "$SETUP")
ZIP=$(cd "$(dirname "$ZIP")" && pwd)/$(basename "$ZIP")

RC="$SRC/res/korvel.rc"
. "$SRC/packaging/windows/version_resource.sh"
VERSION=$(rc_version FILEVERSION)
PRODUCT=$(rc_value ProductName)
PUBLISHER=$(rc_value CompanyName)
COPYRIGHT=$(rc_value LegalCopyright)

mkdir -p "$STATE" || exit 1
STATE=$(cd "$STATE" && pwd)
exec 9>"$STATE/lock"
flock -w 150 9 || skip "another run holds $STATE/lock"
WORK="$STATE/last-run"
rm -rf "$WORK"
mkdir -p "$WORK"

# No .desktop files from the shortcuts in the user's home (winemenubuilder).
use_wine_prefix "$WORK/prefix" "winemenubuilder.exe=d"
cleanup_before_stop() { wineserver -k 2>/dev/null; }  # this prefix's server only
use_chinese_locale "$STATE/locale"
start_xvfb 1280x1024 xvfb
start_openbox xvfb 10
echo "Windows downloads: $(wine --version), display $DISPLAY, a fresh prefix in $WINEPREFIX"
make_wine_prefix

# --- Helpers --------------------------------------------------------------------------------

# Waits for every process of the prefix to end (a silent installer or uninstaller returns
# before its work is done: the uninstaller runs from a copy of itself).
wine_settle() { timeout 60 wineserver -w; }

# A folder or variable of Windows (%ProgramFiles%, ...) as Windows and as Unix paths.
windows_variable() { wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null; }

PROGRAM_FILES_WIN=$(windows_variable ProgramFiles)
INSTALL_WIN="$PROGRAM_FILES_WIN\\Korvel"
INSTALL=$(unix_path "$INSTALL_WIN")
START_MENU_LNK=$(unix_path "$(windows_variable ProgramData)\\Microsoft\\Windows\\Start Menu\\Programs\\Korvel.lnk")
DESKTOP_LNK=$(unix_path "$(windows_variable PUBLIC)\\Desktop\\Korvel.lnk")
TEMP_DIR=$(unix_path "$(windows_variable TEMP)")
if [ -z "$INSTALL" ] || [ -z "$START_MENU_LNK" ] || [ -z "$DESKTOP_LNK" ] || [ -z "$TEMP_DIR" ]; then
    fail "wine did not name its folders: '$INSTALL' '$START_MENU_LNK' '$DESKTOP_LNK' '$TEMP_DIR'"
    finish
fi
DRIVE_C=$(unix_path 'C:\')
DRIVE_C=${DRIVE_C%/}
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvel'

# The files of drive C (the uninstaller's own working copy in %TEMP% left out, see below) and
# the registry's two software trees, as NAME.files, NAME-hklm.reg and NAME-hkcu.reg.
snapshot() {
    (cd "$DRIVE_C" && find . -mindepth 1 | grep -v "^\./${TEMP_DIR#"$DRIVE_C"/}/~nsu[^/]*\.tmp\(/\|\$\)" |
        LC_ALL=C sort) >"$WORK/$1.files"
    wine reg export 'HKLM\Software' "$WORK/$1-hklm.reg" /y >/dev/null 2>&1
    wine reg export 'HKCU\Software' "$WORK/$1-hkcu.reg" /y >/dev/null 2>&1
    wine_settle
}
# Files of drive C that snapshot NAME has and BASE has not, as paths below C:.
new_files() { LC_ALL=C comm -13 "$WORK/$1.files" "$WORK/$2.files" | sed 's|^\./||'; }
# Passes when snapshot NAME's files and registry are those of snapshot BASE.
same_as_before() {
    local base=$1 name=$2 what=$3 tree changed
    if cmp -s "$WORK/$base.files" "$WORK/$name.files"; then
        pass "$what: the files of drive C are those from before the install"
    else
        changed=$(diff "$WORK/$base.files" "$WORK/$name.files" | grep '^[<>]' | head -5 | tr '\n' ' ')
        fail "$what: drive C differs from before the install: $changed"
    fi
    for tree in hklm hkcu; do
        if [ -s "$WORK/$base-$tree.reg" ] && cmp -s "$WORK/$base-$tree.reg" "$WORK/$name-$tree.reg"; then
            pass "$what: the registry's ${tree^^}\\Software is as before the install"
        else
            changed=$(diff <(iconv -f UTF-16 -t UTF-8 "$WORK/$base-$tree.reg") \
                <(iconv -f UTF-16 -t UTF-8 "$WORK/$name-$tree.reg") | grep '^[<>]' | head -3 | tr '\n' ' ')
            fail "$what: ${tree^^}\\Software differs from before the install: $changed"
        fi
    done
    # NSIS's uninstaller runs from a copy of itself in %TEMP%, which Windows deletes when it
    # ends; the folder it was in stays until the temporary files are cleared.
    local copies
    copies=$(find "$TEMP_DIR" -path '*/~nsu*.tmp/*' 2>/dev/null | head -3)
    if [ -z "$copies" ]; then
        pass "$what: nothing left of the uninstaller's working copy in %TEMP% (at most its empty folder)"
    else
        fail "$what: the uninstaller's working copy is still in %TEMP%: $copies"
    fi
}

# Value NAME of the uninstall key as "TYPE DATA", from `wine reg query`.
REGISTRY=""
QUERY_STATUS=0
QUERY_ERROR=""
read_uninstall_key() {
    local output
    output=$(wine reg query "$UNINSTALL_KEY" 2>&1)
    QUERY_STATUS=$?
    if [ "$QUERY_STATUS" -eq 0 ]; then
        REGISTRY=$(printf '%s' "$output" | tr -d '\r')
    else
        REGISTRY=""
        # wine's console speaks the locale's code page
        QUERY_ERROR=$(printf '%s' "$output" | tr -d '\r' | iconv -f GB18030 -t UTF-8 2>/dev/null | tr '\n' ' ')
    fi
}
registry_value() {
    printf '%s\n' "$REGISTRY" | sed -n "s/^    $1    \(REG_[A-Z_]*\)    \(.*\)\$/\1 \2/p"
}
check_registry_value() {
    local actual
    actual=$(registry_value "$1")
    if [ "$actual" = "$2" ]; then
        pass "registry: $1 = $2"
    else
        fail "registry: $1 is '$actual', expected '$2'"
    fi
}

# A shortcut's field (target, workdir, ...), read from the .lnk file.
lnk_field() { python3 "$HERE/lnk_target.py" "$1" | sed -n "s/^$2=//p"; }
check_shortcut() {
    local lnk=$1 what=$2 target workdir
    if [ ! -s "$lnk" ]; then
        fail "no $what shortcut at $lnk"
        return
    fi
    target=$(lnk_field "$lnk" target)
    workdir=$(lnk_field "$lnk" workdir)
    if [ "$target" = "$INSTALL_WIN\\korvel.exe" ] && [ "$workdir" = "$INSTALL_WIN" ]; then
        pass "the $what shortcut points at $target, in $workdir"
    else
        fail "the $what shortcut points at '$target' in '$workdir'"
    fi
}

# Starts WINDOWS_EXE under wine in the Unix folder DIR, checks the title screen, closes the
# window as a player does and checks the exit code.
play_from() {
    local exe=$1 dir=$2 what=$3
    SHOT_NAME=$what
    xdotool mousemove 5 5
    if ! start_program 30 env -C "$dir" wine "$exe"; then
        fail "$what: no window named Korvel within 30 s ($(tail -2 "$WORK/korvel.log"))"
        stop_processes
        return
    fi
    check_title_screen
    convert "$WORK/shot.ppm" "$WORK/$what-title.png" 2>/dev/null
    wmctrl -i -c "$WINDOW"
    wait_exit 10
    if [ "$EXIT_CODE" = 0 ]; then
        pass "$what: closing the window ends the game with exit code 0"
    else
        fail "$what: after closing the window, exit code $EXIT_CODE"
    fi
    wine_settle
}

# Runs PROGRAM (the installer or the uninstaller, NAME) without options in locale LOCALE, waits
# for its window CAPTION (a regular expression) and closes it, which cancels it.
check_language() {
    local program=$1 name=$2 locale=$3 caption=$4 what=$5 pid id
    LANG=$locale wine "$program" >"$WORK/$name-$locale.log" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    id=$(find_window "$caption" 30)
    if [ -n "$id" ]; then
        pass "in $what ($locale) the $name's window is '$(xdotool getwindowname "$id" | sed 's/ *$//')'"
        SHOT_FILE="$WORK/$name-$locale.ppm" shot &&
            convert "$WORK/$name-$locale.ppm" "$WORK/$name-$locale.png" && rm "$WORK/$name-$locale.ppm"
        wmctrl -i -c "$id"
    else
        fail "in $what ($locale) no $name window '$caption' within 30 s"
        kill "$pid" 2>/dev/null
    fi
    wait_exit 15 "$pid"
    wine_settle || fail "the $name in $locale did not end when its window was closed"
}

# --- The portable zip, unpacked outside drive C --------------------------------------------------
# First: Wine registers its sound devices in the registry the first time a program opens one,
# so the baseline below already has them.

TOP=$(basename "$ZIP" .zip)
listing=$(unzip -Z1 "$ZIP" | LC_ALL=C sort | tr '\n' ' ')
expected="$TOP/ $TOP/LICENSES.txt $TOP/README.txt $TOP/korvel.exe "
if [ "$listing" = "$expected" ]; then
    pass "the zip holds $listing"
else
    fail "the zip holds '$listing', expected '$expected'"
fi
PORTABLE="$WORK/portable"
mkdir -p "$PORTABLE"
unzip -q "$ZIP" -d "$PORTABLE" || fail "unzip failed"

# Only DLLs of Windows itself: the program is static.
SYSTEM_DLLS="advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll
    shell32.dll user32.dll winmm.dll"
imports=$(i686-w64-mingw32-objdump -p "$PORTABLE/$TOP/korvel.exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    tr 'A-Z' 'a-z' | LC_ALL=C sort)
foreign=$(for dll in $imports; do [[ " $(echo $SYSTEM_DLLS) " == *" $dll "* ]] || echo "$dll"; done)
if [ -n "$imports" ] && [ -z "$foreign" ]; then
    pass "korvel.exe imports only system DLLs: $(echo $imports)"
else
    fail "korvel.exe imports DLLs that Windows does not have: '$(echo $foreign)' (of: $(echo $imports))"
fi

# The README explains each label of the README's player section, in English and Chinese.
labels=$(sed -n '/^## Playing/,/^Keys while playing/p' "$SRC/README.md" | grep '^| ' |
    grep -v '^| Where ' | cut -d'|' -f3 | sed 's/^ *//; s/ *$//; s| / |\n|g')
missing=""
while IFS= read -r label; do
    [ -z "$label" ] || grep -qF "$label" "$PORTABLE/$TOP/README.txt" || missing="$missing '$label'"
done <<<"$labels"
if [ -n "$labels" ] && [ -z "$missing" ] && grep -q "The keys" "$PORTABLE/$TOP/README.txt" &&
    grep -q "按键" "$PORTABLE/$TOP/README.txt"; then
    pass "README.txt names every label of README.md's player section and has the keys in both languages"
else
    fail "README.txt lacks the labels$missing, or a keys section"
fi
if grep -qF "$COPYRIGHT" "$PORTABLE/$TOP/LICENSES.txt" && grep -q "winpthreads" "$PORTABLE/$TOP/LICENSES.txt"; then
    pass "LICENSES.txt has the game's copyright and the notices of the MinGW-w64 runtime"
else
    fail "LICENSES.txt lacks the game's copyright or the MinGW-w64 notices"
fi
play_from korvel.exe "$PORTABLE/$TOP" portable

# --- Before the install: the fresh prefix, after the portable game ---------------------------------

snapshot before
check_language "$SETUP" installer C '^Korvel Setup *$' English
check_language "$SETUP" installer zh_CN.UTF-8 '^Korvel 安装 *$' Chinese
snapshot after-cancel
same_as_before before after-cancel "the installer closed without installing"

# --- A silent install with the desktop shortcut -------------------------------------------------

if timeout 90 wine "$SETUP" /S /DESKTOP >"$WORK/install.log" 2>&1; then
    pass "the silent install (/S /DESKTOP) ends with exit code 0"
else
    fail "the silent install (/S /DESKTOP) failed ($(tail -2 "$WORK/install.log"))"
fi
wine_settle
snapshot installed
expected_files=$(printf '%s\n' "$INSTALL" "$INSTALL/LICENSES.txt" "$INSTALL/korvel.exe" \
    "$INSTALL/uninstall.exe" "$START_MENU_LNK" "$DESKTOP_LNK" | sed "s|^$DRIVE_C/||" | LC_ALL=C sort)
made=$(new_files before installed)
if [ "$made" = "$expected_files" ]; then
    pass "the install made exactly: $(echo "$made" | sed 's|.*/||' | tr '\n' ' ')"
else
    fail "the install made '$(echo "$made" | tr '\n' ' ')', expected '$(echo "$expected_files" | tr '\n' ' ')'"
fi
echo "    installed files:"
while IFS= read -r file; do
    [ -n "$file" ] && (cd "$DRIVE_C" && ls -ld "$file")
done <<<"$made" | sed 's/^/      /'
unzip -p "$ZIP" "*/korvel.exe" >"$WORK/zip-korvel.exe" 2>/dev/null
if cmp -s "$INSTALL/korvel.exe" "$WORK/zip-korvel.exe"; then
    pass "the installed korvel.exe is the zip's, byte for byte"
else
    fail "the installed korvel.exe differs from the zip's"
fi
check_shortcut "$START_MENU_LNK" "Start menu"
check_shortcut "$DESKTOP_LNK" desktop

read_uninstall_key
echo "    wine reg query $UNINSTALL_KEY:"
printf '%s\n' "$REGISTRY" | sed '/^$/d; s/^/      /'
check_registry_value DisplayName "REG_SZ $PRODUCT"
check_registry_value DisplayVersion "REG_SZ $VERSION"
check_registry_value Publisher "REG_SZ $PUBLISHER"
check_registry_value Comments "REG_SZ $COPYRIGHT"
check_registry_value DisplayIcon "REG_SZ $INSTALL_WIN\\korvel.exe,0"
check_registry_value InstallLocation "REG_SZ $INSTALL_WIN"
check_registry_value UninstallString "REG_SZ \"$INSTALL_WIN\\uninstall.exe\""
check_registry_value QuietUninstallString "REG_SZ \"$INSTALL_WIN\\uninstall.exe\" /S"
check_registry_value NoModify "REG_DWORD 0x1"
check_registry_value NoRepair "REG_DWORD 0x1"
# EstimatedSize is in KB: the installed files' sizes, each rounded down at most.
size=$(registry_value EstimatedSize)
bytes=$(cat "$INSTALL"/* | wc -c)
if [[ "$size" =~ ^REG_DWORD\ 0x[0-9a-f]+$ ]] && [ $((${size#REG_DWORD })) -le $((bytes / 1024 + 1)) ] &&
    [ $((${size#REG_DWORD })) -ge $((bytes / 1024 - 3)) ]; then
    pass "registry: EstimatedSize $((${size#REG_DWORD })) KB for $bytes bytes installed"
else
    fail "registry: EstimatedSize is '$size' for $bytes bytes installed"
fi
# The copyright is also in the installer's own version resource.
if strings -el "$SETUP" | grep -A1 -x LegalCopyright | tail -1 | grep -qxF "$COPYRIGHT"; then
    pass "the installer's version resource holds LegalCopyright $COPYRIGHT"
else
    fail "the installer's version resource has no LegalCopyright '$COPYRIGHT'"
fi

# The game as the Start menu shortcut starts it.
target=$(lnk_field "$START_MENU_LNK" target)
play_from "$target" "$(unix_path "$(lnk_field "$START_MENU_LNK" workdir)")" installed
snapshot played

# --- With the game running -------------------------------------------------------------------
# An older version installed: its notices and version, which a new install replaces. While the
# game runs neither program changes anything: silently they end with exit code 2; shown, they
# ask to close the game (Retry / Cancel, Cancel: exit code 1). Closed, both go through.

# The uninstaller's result: NSIS's uninstaller hands over to a copy of itself in %TEMP% and
# returns 0 at once; with _?=FOLDER it runs where it is and ends with its own exit code.
# _?= must be the command line's last word, unquoted: the folder's short name has no space.
running_started=$SECONDS
UNINSTALL_IN_PLACE=("$INSTALL_WIN\\uninstall.exe" /S "_?=$(winepath -s "$INSTALL_WIN" 2>/dev/null)")
# While the game runs the prefix never settles (wineserver -w waits for the game too): each run
# here is waited for on its own, the uninstaller's working copy by its files in %TEMP%.
uninstaller_copy_gone() { wait_until 15 test -z "$(find "$TEMP_DIR" -path '*/~nsu*.tmp/*' 2>/dev/null)"; }
install_state() {
    (cd "$INSTALL" && ls -l --time-style=+%s korvel.exe LICENSES.txt uninstall.exe && md5sum LICENSES.txt)
    read_uninstall_key
    registry_value DisplayVersion
}
echo "Korvel 0.9's notices" >"$INSTALL/LICENSES.txt"
wine reg add "$UNINSTALL_KEY" /v DisplayVersion /d 0.9 /f >/dev/null 2>&1
wine_settle
old_state=$(install_state)
SHOT_NAME=running
if start_program 30 env -C "$INSTALL" wine "$INSTALL_WIN\\korvel.exe"; then
    game_window=$WINDOW
    timeout 90 wine "$SETUP" /S >"$WORK/install-running.log" 2>&1
    code=$?
    timeout 90 wine "${UNINSTALL_IN_PLACE[@]}" >"$WORK/uninstall-running.log" 2>&1
    in_place_code=$?
    timeout 90 wine "$INSTALL_WIN\\uninstall.exe" /S >"$WORK/uninstall-running2.log" 2>&1
    uninstaller_copy_gone
    if [ "$code" = 2 ] && [ "$in_place_code" = 2 ]; then
        pass "with the game running the silent install and uninstall end with exit code 2"
    else
        fail "with the game running: silent install exit code $code, uninstall $in_place_code, expected 2"
    fi
    state=$(install_state)
    if [ "$state" = "$old_state" ] && [ "$(tail -1 <<<"$state")" = "REG_SZ 0.9" ] && [ -s "$START_MENU_LNK" ] &&
        [ -s "$DESKTOP_LNK" ]; then
        pass "with the game running the silent runs change nothing: files, shortcuts, the old version ($(tail -1 <<<"$state"))"
    else
        fail "with the game running the silent runs changed the installed game: '$old_state' became '$state'"
    fi
    # Shown: the box, in each language, over the game's window; Escape is Cancel.
    for name in installer uninstaller; do
        if [ "$name" = installer ]; then
            locale=C caption=Setup command=("$SETUP")
        else
            locale=zh_CN.UTF-8 caption=卸载 command=("${UNINSTALL_IN_PLACE[0]}" "${UNINSTALL_IN_PLACE[2]}")
        fi
        LANG=$locale wine "${command[@]}" >"$WORK/$name-running-$locale.log" 2>&1 &
        pid=$!
        PIDS+=("$pid")
        box=$(find_window "^Korvel $caption *\$" 30)
        if [ -n "$box" ]; then
            sleep 1
            SHOT_FILE="$WORK/$name-running.ppm" shot &&
                convert "$WORK/$name-running.ppm" "$WORK/$name-running.png" && rm "$WORK/$name-running.ppm"
            focus_window "$box"
            xdotool key Escape
        else
            fail "with the game running the $name ($locale) showed no window 'Korvel $caption'"
            kill "$pid" 2>/dev/null
        fi
        wait_exit 20 "$pid"
        if [ -n "$box" ] && [ "$EXIT_CODE" = 1 ]; then
            pass "with the game running the $name ($locale) asks in a box 'Korvel $caption'; Cancel ends it with exit code 1"
        else
            fail "with the game running the $name ($locale) cancelled: exit code $EXIT_CODE, expected 1"
        fi
        uninstaller_copy_gone
    done
    # Retry once the game is closed: the uninstaller goes on to its confirmation page.
    LANG=C wine "${UNINSTALL_IN_PLACE[0]}" "${UNINSTALL_IN_PLACE[2]}" >"$WORK/uninstaller-retry.log" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    box=$(find_window '^Korvel Uninstall *$' 30)
    wmctrl -i -c "$game_window"
    wait_exit 10
    [ "$EXIT_CODE" = 0 ] || fail "the game closed while the uninstaller asked: exit code $EXIT_CODE"
    [ -n "$box" ] && focus_window "$box" && xdotool key Return
    page=""
    wait_until 20 eval 'page=$(xdotool search --name "^Korvel Uninstall *\$" 2>/dev/null | grep -vx "$box" | head -1); [ -n "$page" ]'
    if [ -n "$box" ] && [ -n "$page" ]; then
        pass "Retry after closing the game: the uninstaller goes on to its confirmation page"
        wmctrl -i -c "$page"
    else
        fail "Retry after closing the game: no uninstaller window but the box"
        kill "$pid" 2>/dev/null
    fi
    wait_exit 20 "$pid"
    wine_settle
else
    fail "the installed game showed no window within 30 s ($(tail -2 "$WORK/korvel.log"))"
    stop_processes
fi
echo "    (the runs with the game running took $((SECONDS - running_started)) s)"
if timeout 90 wine "$SETUP" /S /DESKTOP >"$WORK/install-closed.log" 2>&1; then
    pass "the game closed, the silent install ends with exit code 0"
else
    fail "the game closed, the silent install failed ($(tail -2 "$WORK/install-closed.log"))"
fi
wine_settle
read_uninstall_key
if cmp -s "$INSTALL/LICENSES.txt" "$PORTABLE/$TOP/LICENSES.txt" && [ "$(registry_value DisplayVersion)" = "REG_SZ $VERSION" ]; then
    pass "the game closed, the install replaces the old notices and registers version $VERSION"
else
    fail "the game closed, the install left the old notices or version ($(registry_value DisplayVersion))"
fi

# The uninstaller as Add/Remove Programs starts it, silently.
uninstall=$(registry_value UninstallString | sed 's/^REG_SZ "\(.*\)"$/\1/')
if timeout 90 wine "$uninstall" /S >"$WORK/uninstall.log" 2>&1; then
    pass "the silent uninstall ends with exit code 0"
else
    fail "the silent uninstall failed ($(tail -2 "$WORK/uninstall.log"))"
fi
wine_settle
wait_until 10 test -z "$(find "$TEMP_DIR" -path '*/~nsu*.tmp/*' 2>/dev/null)"
read_uninstall_key
if [ -z "$REGISTRY" ]; then
    pass "after the uninstall, wine reg query finds no $UNINSTALL_KEY (exit code $QUERY_STATUS: $QUERY_ERROR)"
else
    fail "after the uninstall the key is still there: $(printf '%s' "$REGISTRY" | tr '\n' ' ')"
fi
left=""
for file in "$INSTALL" "$START_MENU_LNK" "$DESKTOP_LNK"; do
    [ -e "$file" ] && left="$left $file"
done
if [ -z "$left" ]; then
    pass "after the uninstall: no $INSTALL_WIN, no Start menu or desktop shortcut"
else
    fail "after the uninstall these are still there:$left"
fi
snapshot uninstalled
same_as_before before uninstalled "after the uninstall"

# --- A silent install without the desktop shortcut, among the player's own files ----------------

mkdir -p "$(dirname "$DESKTOP_LNK")"
echo "the player's own shortcut" >"$DESKTOP_LNK"
if timeout 90 wine "$SETUP" /S >"$WORK/install2.log" 2>&1; then
    pass "the silent install (/S) ends with exit code 0"
else
    fail "the silent install (/S) failed ($(tail -2 "$WORK/install2.log"))"
fi
wine_settle
read_uninstall_key
if [ -s "$START_MENU_LNK" ] && [ "$(cat "$DESKTOP_LNK")" = "the player's own shortcut" ] &&
    [ -z "$(registry_value DesktopShortcut)" ]; then
    pass "without /DESKTOP: the Start menu shortcut, and the desktop's Korvel.lnk left as it was"
else
    fail "without /DESKTOP the desktop shortcut was touched or recorded ($(registry_value DesktopShortcut))"
fi
echo "the player's notes" >"$INSTALL/notes.txt"
check_language "$INSTALL_WIN\\uninstall.exe" uninstaller C '^Korvel Uninstall *$' English
check_language "$INSTALL_WIN\\uninstall.exe" uninstaller zh_CN.UTF-8 '^Korvel 卸载 *$' Chinese
# A file the uninstaller cannot remove (here LICENSES.txt made a folder): it keeps itself and
# the Add/Remove Programs entry, and says so with exit code 2.
rm "$INSTALL/LICENSES.txt" && mkdir -p "$INSTALL/LICENSES.txt/kept"
timeout 90 wine "${UNINSTALL_IN_PLACE[@]}" >"$WORK/uninstall-blocked.log" 2>&1
code=$?
wine_settle
read_uninstall_key
if [ "$code" = 2 ] && [ -e "$INSTALL/uninstall.exe" ] && [ ! -e "$INSTALL/korvel.exe" ] &&
    [ "$(registry_value UninstallString)" = "REG_SZ \"$INSTALL_WIN\\uninstall.exe\"" ]; then
    pass "an uninstall that cannot remove LICENSES.txt ends with exit code 2 and keeps uninstall.exe and its entry"
else
    fail "an uninstall that cannot remove LICENSES.txt: exit code $code, uninstall.exe $(ls "$INSTALL" | tr '\n' ' '), entry '$(registry_value UninstallString)'"
fi
rm -r "$INSTALL/LICENSES.txt"
timeout 90 wine "$INSTALL_WIN\\uninstall.exe" /S >"$WORK/uninstall2.log" 2>&1 ||
    fail "the second silent uninstall failed ($(tail -2 "$WORK/uninstall2.log"))"
wine_settle
wait_until 10 test -z "$(find "$TEMP_DIR" -path '*/~nsu*.tmp/*' 2>/dev/null)"
remaining=$(cd "$INSTALL" 2>/dev/null && ls -A)
if [ "$remaining" = notes.txt ] && [ "$(cat "$DESKTOP_LNK")" = "the player's own shortcut" ] &&
    [ ! -e "$START_MENU_LNK" ]; then
    pass "the uninstall removes its own files and keeps the player's notes.txt and desktop Korvel.lnk"
else
    fail "after the uninstall the game's folder holds '$remaining', the desktop's Korvel.lnk $(cat "$DESKTOP_LNK" 2>&1)"
fi
rm -rf "$INSTALL" "$DESKTOP_LNK"
snapshot uninstalled2
same_as_before before uninstalled2 "after the second uninstall (the player's files removed)"

echo "Windows downloads: logs and screenshots in $WORK"
finish
