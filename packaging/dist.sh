#!/usr/bin/env bash
# Every artefact of a release, into OUT_DIR (`make dist`):
#   korvel_VERSION_amd64.deb       the Debian package (make package)
#   korvel-VERSION-setup.exe       the Windows installer (make installer)
#   korvel-VERSION-win32.zip       the portable Windows zip (make installer)
#   korvel-VERSION-web.zip         the web page's static files, precompressed copies included
#   SHA256SUMS
# Each is built from the last commit, exported afresh into WORK_DIR/source and built there by
# the Makefile's own targets, with SOURCE_DATE_EPOCH the commit's time: so that two runs give
# the same bytes wherever the tools allow (`make dist-check` builds twice and compares).
#
#   dist.sh OUT_DIR WORK_DIR JOBS
set -euo pipefail

OUT=${1:?usage: dist.sh OUT_DIR WORK_DIR JOBS}
WORK=${2:?usage: dist.sh OUT_DIR WORK_DIR JOBS}
JOBS=${3:?usage: dist.sh OUT_DIR WORK_DIR JOBS}
TOP=$(git rev-parse --show-toplevel)
HERE=$(cd "$(dirname "$0")" && pwd)

die() {
    echo "dist.sh: $*" >&2
    exit 1
}
case "$JOBS" in '' | *[!0-9]*) die "JOBS must be a number, not '$JOBS'" ;; esac

COMMIT=$(git -C "$TOP" rev-parse HEAD)
SOURCE_DATE_EPOCH=$(git -C "$TOP" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
if [ -n "$(git -C "$TOP" status --porcelain --untracked-files=no)" ]; then
    echo "dist: the worktree has uncommitted changes; the artefacts are built from commit $COMMIT without them"
fi
echo "dist: commit $COMMIT, SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH ($(date -u -d "@$SOURCE_DATE_EPOCH" '+%F %T UTC'))"

# A clean tree: the commit's files and nothing else, at the same place each run.
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
SRC="$WORK/source"
rm -rf "$SRC"
mkdir -p "$SRC"
git -C "$TOP" archive --format=tar "$COMMIT" | tar -x -C "$SRC"
find "$SRC" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

make -C "$SRC" JOBS="$JOBS" package installer web

VERSION=$(sed -n 's/^project(Korvel VERSION \([0-9.]*\).*/\1/p' "$SRC/CMakeLists.txt")
[ -n "$VERSION" ] || die "no version in CMakeLists.txt's project()"

# The page: the files the browser loads from the build folder's top (the page, its scripts and
# program, manifest and icons), the fonts/ folder with the fonts' licences, and the .br and .gz
# copies beside them where the build made them; not CMake's files or the build's lists.
WEB_STAGE="$WORK/web-stage"
rm -rf "$WEB_STAGE"
mkdir -p "$WEB_STAGE"
for file in index.html page.js korvel.js korvel.wasm; do
    [ -f "$SRC/build-web/$file" ] || die "the web build has no $file"
done
find "$SRC/build-web" -maxdepth 1 -type f -regextype posix-extended \
    -regex '.*/[^/]+\.(html|js|wasm|webmanifest|svg|png|ico|css)(\.br|\.gz)?' \
    -exec cp {} "$WEB_STAGE/" \;
[ -d "$SRC/build-web/fonts" ] || die "the web build has no fonts/"
cp -r "$SRC/build-web/fonts" "$WEB_STAGE/fonts"
find "$WEB_STAGE" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
rm -f "$OUT"/korvel* "$OUT/SHA256SUMS"
debs=("$SRC"/build-package/korvel_"$VERSION"_*.deb)
[ -f "${debs[0]}" ] || die "make package left no korvel_${VERSION}_*.deb"
cp "${debs[@]}" "$OUT/"
cp "$SRC/build-windows/korvel-$VERSION-setup.exe" "$SRC/build-windows/korvel-$VERSION-win32.zip" "$OUT/"
python3 "$HERE/zip_folder.py" "$WEB_STAGE" "korvel-$VERSION-web" "$OUT/korvel-$VERSION-web.zip"
(cd "$OUT" && LC_ALL=C sha256sum korvel* >SHA256SUMS)
echo "dist: in $OUT"
(cd "$OUT" && ls -l korvel* SHA256SUMS)
