#!/usr/bin/env bash
# The program icon (res/korvel.ico) and the icon theme's images in packaging/icons are what the
# icon generator makes now, and the theme's 16, 32 and 48 pixel ones are the program icon's
# first three images pixel for pixel.
#
#   theme_icons_test.sh path/to/make_icon SOURCE_DIR
# Exit code 77: skipped (ImageMagick's convert is missing).
set -u
MAKE_ICON=${1:?usage: theme_icons_test.sh path/to/make_icon SOURCE_DIR}
SRC=${2:?}
command -v convert >/dev/null || { echo "SKIP: ImageMagick's convert is not installed"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
FAILURES=0
fail() { echo "FAIL: $*"; FAILURES=$((FAILURES + 1)); }

"$MAKE_ICON" --hicolor "$WORK/icons" >/dev/null || fail "make_icon --hicolor failed"
"$MAKE_ICON" "$WORK/korvel.ico" >/dev/null || fail "make_icon failed"
if cmp -s "$WORK/korvel.ico" "$SRC/res/korvel.ico"; then
    echo "ok: res/korvel.ico is the generator's output"
else
    fail "res/korvel.ico differs from what make_icon writes (tools/README.md says how to remake it)"
fi
if diff -r "$WORK/icons" "$SRC/packaging/icons" >/dev/null; then
    echo "ok: packaging/icons is the generator's output (tools/README.md says how to remake it)"
else
    fail "packaging/icons differs from what make_icon writes: $(diff -rq "$WORK/icons" "$SRC/packaging/icons" | head -3)"
fi
for size in 16 32 48 64 128 256; do
    png="$SRC/packaging/icons/${size}x${size}/apps/korvel.png"
    [ "$(identify -format '%wx%h' "$png" 2>/dev/null)" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
done
# The icon file's images in its order: 32, 16, 48.
index=0
for size in 32 16 48; do
    convert "$SRC/res/korvel.ico[$index]" -alpha on -depth 8 "rgba:$WORK/ico.rgba"
    convert "$SRC/packaging/icons/${size}x${size}/apps/korvel.png" -depth 8 "rgba:$WORK/png.rgba"
    if [ -s "$WORK/ico.rgba" ] && cmp -s "$WORK/ico.rgba" "$WORK/png.rgba"; then
        echo "ok: the ${size}px theme icon is the program icon's image, pixel for pixel"
    else
        fail "the ${size}px theme icon differs from image $index of res/korvel.ico"
    fi
    index=$((index + 1))
done
grep -q '<svg ' "$SRC/packaging/icons/scalable/apps/korvel.svg" || fail "the scalable icon is no SVG"

[ "$FAILURES" = 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
