#!/usr/bin/env bash
# The committed sounds are what the generator writes: make_sounds run into a scratch folder gives
# each res/*.wav byte for byte, and no other file.
# usage: sounds_reproduced_test.sh MAKE_SOUNDS RES_DIR
set -euo pipefail
make_sounds=$1
res=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$make_sounds" "$out" >/dev/null
failed=0
for committed in "$res"/*.wav; do
  name=$(basename "$committed")
  if [[ ! -f "$out/$name" ]]; then
    echo "FAIL: make_sounds writes no $name" >&2
    failed=1
  elif ! cmp -s "$committed" "$out/$name"; then
    echo "FAIL: $name differs from what make_sounds writes (tools/README.md: regenerating)" >&2
    cmp "$committed" "$out/$name" >&2 || true
    failed=1
  fi
done
for written in "$out"/*.wav; do
  if [[ ! -f "$res/$(basename "$written")" ]]; then
    echo "FAIL: make_sounds writes $(basename "$written"), which res/ does not hold" >&2
    failed=1
  fi
done
[[ $failed -eq 0 ]] && echo "sounds_reproduced: every res/*.wav is make_sounds' output"
exit $failed
