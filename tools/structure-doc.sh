#!/usr/bin/env bash
# docs/structure.md's figures, regenerated: the block between its "include-graph" markers is
# what `tools/include-graph.sh --check` prints.
#
#   tools/structure-doc.sh            fails (exit 1), showing the difference, when the block is
#                                     not what the code says (a test)
#   tools/structure-doc.sh --update   writes the block anew
set -euo pipefail
cd "$(dirname "$0")/.."

doc=docs/structure.md
begin='<!-- include-graph: begin -->'
end='<!-- include-graph: end -->'
if ! grep -qxF "$begin" "$doc" || ! grep -qxF "$end" "$doc"; then
  echo "structure-doc: $doc has no '$begin' ... '$end' block" >&2
  exit 1
fi
fresh=$(mktemp)
trap 'rm -f "$fresh"' EXIT
{
  sed -n "1,/^${begin}\$/p" "$doc"
  echo '```'
  bash tools/include-graph.sh --check
  echo '```'
  sed -n "/^${end}\$/,\$p" "$doc"
} >"$fresh"

if [[ "${1:-}" == "--update" ]]; then
  cp "$fresh" "$doc"
  exit 0
fi
if ! diff -u "$doc" "$fresh"; then
  echo "structure-doc: $doc's figures differ from the code's includes;" \
       "run tools/structure-doc.sh --update" >&2
  exit 1
fi
echo "structure-doc: $doc's figures are the code's"
