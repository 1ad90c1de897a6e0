#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts every file an installed game needs in place.
#
#   install_test.sh BUILD_DIR
set -u
BUILD=${1:?usage: install_test.sh BUILD_DIR}
PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null || { echo "FAIL: cmake --install failed"; exit 1; }
FAILURES=0
for file in bin/korvel share/applications/korvel.desktop \
    share/metainfo/org.example.korvel.metainfo.xml share/man/man6/korvel.6.gz \
    share/icons/hicolor/scalable/apps/korvel.svg \
    share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/korvel.png; do
    if [ -s "$PREFIX/$file" ]; then echo "ok: $file"; else echo "FAIL: $file is missing"; FAILURES=$((FAILURES + 1)); fi
done
[ -x "$PREFIX/bin/korvel" ] || { echo "FAIL: bin/korvel is not executable"; FAILURES=$((FAILURES + 1)); }
# The manual page reads without a warning from man.
if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$PREFIX/share/man/man6/korvel.6.gz" 2>&1 >/dev/null)
    if [ -z "$warnings" ]; then echo "ok: man reads korvel.6 without warnings"; else echo "FAIL: man: $warnings"; FAILURES=$((FAILURES + 1)); fi
fi
[ "$FAILURES" = 0 ] || { echo "$FAILURES check(s) failed"; exit 1; }
echo "all checks passed"
