#!/usr/bin/env bash
# What must not depend on where or by whom the game is built:
# - the Windows cross build's resource script compiles from a source folder whose path holds a
#   space and CJK characters (the folders windres is given must be quoted);
# - the Debian package packed again under umask 077 has the same members with the same modes as
#   the one `make package` built, every folder 0755.
#
#   build_anywhere_test.sh SOURCE_DIR PACKAGE_DIR
#
# Exit code 0: passed; 1: failed; 77: skipped (no cross compiler, no package built).
set -u
SRC=${1:?usage: build_anywhere_test.sh SOURCE_DIR PACKAGE_DIR}
PACKAGE_DIR=${2:-}
FAILURES=0
SKIPPED=0
pass() { echo "ok: $*"; }
fail() {
    echo "FAIL: $*"
    FAILURES=$((FAILURES + 1))
}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# --- The resource script from an odd folder -------------------------------------------------
if command -v i686-w64-mingw32-windres >/dev/null && command -v ninja >/dev/null; then
    copy="$WORK/a folder 文件夹/korvel"
    mkdir -p "$copy"
    tar -C "$SRC" --exclude='./build*' --exclude=./dist --exclude=./.git -cf - . | tar -C "$copy" -xf -
    if ! cmake -S "$copy" -B "$copy/build-windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$copy/cmake/mingw-i686.cmake" >"$WORK/configure.log" 2>&1; then
        fail "the Windows build does not configure in '$copy': $(tail -3 "$WORK/configure.log")"
    elif cmake --build "$copy/build-windows" --target CMakeFiles/korvel.dir/res/korvel.rc.res \
        >"$WORK/build.log" 2>&1 && [ -s "$copy/build-windows/CMakeFiles/korvel.dir/res/korvel.rc.res" ]; then
        pass "the resource script compiles in '$copy'"
    else
        fail "the resource script does not compile in '$copy': $(grep -v '^\[' "$WORK/build.log" | head -3)"
    fi
else
    echo "skip: no i686-w64-mingw32-windres or ninja"
    SKIPPED=$((SKIPPED + 1))
fi

# --- The package under umask 077 ------------------------------------------------------------
# Members as "mode owner name", from dpkg-deb.
members() { dpkg-deb -c "$1" | awk '{print $1, $2, $6}'; }
deb=$(ls "$PACKAGE_DIR"/korvel_*.deb 2>/dev/null | head -1)
if [ -n "$PACKAGE_DIR" ] && [ -n "$deb" ] && command -v cpack >/dev/null; then
    if (cd "$PACKAGE_DIR" && umask 077 && cpack -G DEB -B "$WORK/package") >"$WORK/cpack.log" 2>&1; then
        again=$(ls "$WORK/package"/korvel_*.deb 2>/dev/null | head -1)
        private=$(members "$again" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x"' | head -3 | tr '\n' ' ')
        if [ -z "$again" ]; then
            fail "cpack under umask 077 left no package"
        elif [ -n "$private" ]; then
            fail "packed under umask 077, folders are not 0755: $private"
        elif [ "$(members "$again")" = "$(members "$deb")" ]; then
            pass "packed under umask 077: the same $(members "$deb" | wc -l) members and modes, every folder 0755"
        else
            fail "packed under umask 077 the members differ: $(diff <(members "$deb") <(members "$again") | grep '^[<>]' | head -3 | tr '\n' ' ')"
        fi
    else
        fail "cpack under umask 077 failed: $(tail -3 "$WORK/cpack.log")"
    fi
else
    echo "skip: no package in '$PACKAGE_DIR' (make package)"
    SKIPPED=$((SKIPPED + 1))
fi

[ "$FAILURES" -eq 0 ] || exit 1
[ "$SKIPPED" -lt 2 ] || exit 77
exit 0
