#!/usr/bin/env bash
# The two Windows downloads, from the cross build's korvel.exe:
#   OUT_DIR/korvel-VERSION-setup.exe   the installer (makensis, korvel.nsi)
#   OUT_DIR/korvel-VERSION-win32.zip   the portable zip: korvel.exe, README.txt, LICENSES.txt
# The version, publisher and copyright are read from the version resource (res/korvel.rc); its
# version must be the CMake project's. Files are dated SOURCE_DATE_EPOCH (by default the last
# commit's time), so the same sources and tools give the same bytes.
#
#   windows_dist.sh SOURCE_DIR KORVEL_EXE OUT_DIR
set -euo pipefail

SRC=${1:?usage: windows_dist.sh SOURCE_DIR KORVEL_EXE OUT_DIR}
EXE=${2:?usage: windows_dist.sh SOURCE_DIR KORVEL_EXE OUT_DIR}
OUT=${3:?usage: windows_dist.sh SOURCE_DIR KORVEL_EXE OUT_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
RC="$SRC/res/korvel.rc"

die() {
    echo "windows_dist.sh: $*" >&2
    exit 1
}
[ -f "$EXE" ] || die "$EXE does not exist (make build-windows)"
[ -f "$RC" ] || die "$RC does not exist"
command -v makensis >/dev/null || die "makensis is missing (tools/install-deps.sh test installs nsis)"

. "$HERE/version_resource.sh"
# A string of the version resource, which must be there.
rc_string() {
    local value
    value=$(rc_value "$1")
    [ -n "$value" ] || die "$RC has no VALUE \"$1\""
    printf '%s' "$value"
}
VERSION=$(rc_version FILEVERSION)
[ -n "$VERSION" ] || die "$RC has no FILEVERSION a, b, c, d"
[ "$(rc_version PRODUCTVERSION)" = "$VERSION" ] || die "$RC: PRODUCTVERSION is not FILEVERSION $VERSION"
PROJECT_VERSION=$(sed -n 's/^project(Korvel VERSION \([0-9.]*\).*/\1/p' "$SRC/CMakeLists.txt")
[ "$PROJECT_VERSION" = "$VERSION" ] ||
    die "the version resource says $VERSION, CMakeLists.txt's project() says '$PROJECT_VERSION'"
PRODUCT=$(rc_string ProductName)
PUBLISHER=$(rc_string CompanyName)
COPYRIGHT=$(rc_string LegalCopyright)

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$SRC" log -1 --format=%ct 2>/dev/null || date +%s)
fi
export SOURCE_DATE_EPOCH

# NSIS reads "$" and '"' inside a quoted string as its own: written as "$$" and "$\"".
nsis_string() {
    local text=${1//\$/\$\$}
    printf '"%s"' "${text//\"/\$\\\"}"
}
# Text for Notepad: UTF-8 with a byte order mark, CRLF line ends.
windows_text() {
    printf '\xef\xbb\xbf'
    sed 's/\r$//; s/$/\r/' "$@"
}
package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
STAGE="$OUT/windows-stage"
rm -rf "$STAGE"
mkdir -p "$STAGE/installer" "$STAGE/zip"

# The notices: Korvel's own, then those of the libraries linked into korvel.exe (-static): the
# MinGW-w64 runtime with winpthreads, and GCC's runtime libraries.
MINGW_COPYRIGHT=/usr/share/doc/mingw-w64-i686-dev/copyright
[ -f "$MINGW_COPYRIGHT" ] || die "$MINGW_COPYRIGHT is missing (g++-mingw-w64-i686)"
{
    echo "Licence notices for $PRODUCT $VERSION for Windows"
    echo
    echo "1. $PRODUCT itself (packaging/copyright in its sources):"
    echo
    cat "$SRC/packaging/copyright"
    echo
    echo "korvel.exe is linked statically with parts of the toolchain it was built with:"
    echo
    echo "2. GCC's runtime libraries (libgcc, libstdc++; Debian's gcc-mingw-w64-i686-posix-runtime"
    echo "   $(package_version gcc-mingw-w64-i686-posix-runtime)): GPL version 3 with the GCC Runtime"
    echo "   Library Exception 3.1, which sets no conditions on programs compiled with GCC."
    echo
    echo "3. The MinGW-w64 runtime and its POSIX threads library (winpthreads), as Debian's"
    echo "   mingw-w64-i686-dev $(package_version mingw-w64-i686-dev) states their copyright and licences:"
    echo
    cat "$MINGW_COPYRIGHT"
} >"$STAGE/notices.txt"

# The players' copy is stripped of its symbols (963 KB to 521 KB); strip dates the PE header
# SOURCE_DATE_EPOCH, so the copy stays reproducible.
STRIP=${STRIP:-i686-w64-mingw32-strip}
command -v "$STRIP" >/dev/null || die "$STRIP is missing (binutils-mingw-w64-i686)"
SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH "$STRIP" -o "$STAGE/korvel.exe" "$EXE" || die "$STRIP failed"
for dir in "$STAGE/installer" "$STAGE/zip"; do
    cp "$STAGE/korvel.exe" "$dir/korvel.exe"
    windows_text "$STAGE/notices.txt" >"$dir/LICENSES.txt"
done
windows_text "$HERE/README.txt" >"$STAGE/zip/README.txt"
cp "$SRC/res/korvel.ico" "$STAGE/installer/korvel.ico"
{
    echo "; Written by windows_dist.sh from $RC."
    echo "!define KORVEL_VERSION $(nsis_string "$VERSION")"
    echo "!define KORVEL_PRODUCT $(nsis_string "$PRODUCT")"
    echo "!define KORVEL_PUBLISHER $(nsis_string "$PUBLISHER")"
    echo "!define KORVEL_COPYRIGHT $(nsis_string "$COPYRIGHT")"
} >"$STAGE/installer/version.nsh"
find "$STAGE" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

SETUP="$OUT/korvel-$VERSION-setup.exe"
ZIP="$OUT/korvel-$VERSION-win32.zip"
rm -f "$SETUP" "$ZIP"
makensis -V2 -INPUTCHARSET UTF8 -DKORVEL_STAGE="$STAGE/installer" -DKORVEL_OUTFILE="$SETUP" \
    "$HERE/korvel.nsi" || die "makensis failed"
python3 "$SRC/packaging/zip_folder.py" "$STAGE/zip" "korvel-$VERSION-win32" "$ZIP"
echo "Windows installer: $SETUP"
echo "Windows portable zip: $ZIP"
