#!/usr/bin/env bash
# Builds every artefact twice (dist.sh, each time from a fresh export of the last commit) and
# says which came out the same byte for byte; the second run's artefacts stay in OUT_DIR.
# The two runs differ in what should not matter: the first builds in WORK_DIR/source under
# umask 022, the second in a folder whose path holds a space and CJK characters under umask 077.
# Exit code 1 when the two runs made different sets of files or a build failed, 0 otherwise
# (an artefact whose tools do not build reproducibly is reported, not failed).
#
#   dist_check.sh OUT_DIR WORK_DIR JOBS
set -euo pipefail

OUT=${1:?usage: dist_check.sh OUT_DIR WORK_DIR JOBS}
WORK=${2:?usage: dist_check.sh OUT_DIR WORK_DIR JOBS}
JOBS=${3:?usage: dist_check.sh OUT_DIR WORK_DIR JOBS}
HERE=$(cd "$(dirname "$0")" && pwd)

mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
FIRST="$WORK/first"
SECOND_WORK="$WORK/second copy 第二份"
(umask 022 && bash "$HERE/dist.sh" "$FIRST" "$WORK" "$JOBS")
(umask 077 && bash "$HERE/dist.sh" "$OUT" "$SECOND_WORK" "$JOBS")

if [ "$(cd "$FIRST" && ls)" != "$(cd "$OUT" && ls)" ]; then
    echo "dist-check: the two runs made different files: $(cd "$FIRST" && ls) / $(cd "$OUT" && ls)"
    exit 1
fi
echo "dist-check: the same commit built in $WORK/source (umask 022) and in $SECOND_WORK/source"
echo "(umask 077), compared:"
for file in "$OUT"/korvel*; do
    name=$(basename "$file")
    if cmp -s "$file" "$FIRST/$name"; then
        echo "  $name: the same bytes ($(stat -c %s "$file") bytes)"
    else
        echo "  $name: DIFFERS ($(cmp "$file" "$FIRST/$name" | head -1))"
    fi
done
