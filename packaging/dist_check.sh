#!/usr/bin/env bash
# Builds every artefact twice (dist.sh, each time from a fresh export of the last commit) and
# says which came out the same byte for byte; the second run's artefacts stay in OUT_DIR.
# Exit code 1 when the two runs made different sets of files or a build failed, 0 otherwise
# (an artefact whose tools do not build reproducibly is reported, not failed).
#
#   dist_check.sh OUT_DIR WORK_DIR JOBS
set -euo pipefail

OUT=${1:?usage: dist_check.sh OUT_DIR WORK_DIR JOBS}
WORK=${2:?usage: dist_check.sh OUT_DIR WORK_DIR JOBS}
JOBS=${3:?usage: dist_check.sh OUT_DIR WORK_DIR JOBS}
HERE=$(cd "$(dirname "$0")" && pwd)

bash "$HERE/dist.sh" "$OUT" "$WORK" "$JOBS"
mkdir -p "$WORK/first"
rm -f "$WORK"/first/*
cp "$OUT"/* "$WORK/first/"
bash "$HERE/dist.sh" "$OUT" "$WORK" "$JOBS"

if [ "$(cd "$WORK/first" && ls)" != "$(cd "$OUT" && ls)" ]; then
    echo "dist-check: the two runs made different files: $(cd "$WORK/first" && ls) / $(cd "$OUT" && ls)"
    exit 1
fi
echo "dist-check: two builds of the same commit, compared:"
for file in "$OUT"/korvel*; do
    name=$(basename "$file")
    if cmp -s "$file" "$WORK/first/$name"; then
        echo "  $name: the same bytes ($(stat -c %s "$file") bytes)"
    else
        echo "  $name: DIFFERS ($(cmp "$file" "$WORK/first/$name" | head -1))"
    fi
done
