#!/usr/bin/env bash
# The program's structure drawn from its own #include lines: which folder includes which, with
# the number of include lines behind each arrow.
#
#   tools/include-graph.sh           the folder graph of game/ app/ view/ win32/ res/, then the
#                                    graph between win32/'s parts
#   tools/include-graph.sh --check   also fails (exit 1) on an arrow that runs back up the
#                                    layers: app/ on top, view/ under it, game/ and win32/ at
#                                    the bottom side by side (game/ may use win32/win32.h, never
#                                    the other way), res/ (resource ids) for anyone; and on a
#                                    circle among win32/'s parts, each of which may include only
#                                    what is below it
set -euo pipefail

# Whether --check fails on a circle among win32/'s parts: on once the parts are laid out so
# that none is left (the seam below them all, the hosts beside them, the reset on top).
check_part_circles=1
cd "$(dirname "$0")/.."

check=0
[[ "${1:-}" == "--check" ]] && check=1

# "from to" for every project include of a source under the given folders; `depth` path parts
# name a folder (1: app, 2: win32/user).
edges() {
  local depth=$1
  shift
  find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z |
    xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+/[^"]+"' |
    sed -E 's/^([^:]+):.*"([^"]+)".*/\1 \2/' |
    awk -v depth="$depth" '
      function folder(path,   parts, n, i, out) {
        n = split(path, parts, "/")
        if (n <= depth) { n = n - 1 } else { n = depth }  # a file at the top of a folder
        out = parts[1]
        for (i = 2; i <= n; ++i) out = out "/" parts[i]
        return out
      }
      { from = folder($1); to = folder($2); if (from != to) print from " " to }'
}

print_graph() {
  sort | uniq -c | awk '{ printf "  %-14s -> %-14s %4d\n", $2, $3, $1 }'
}

echo "Folders (include lines behind each arrow):"
edges 1 game app view win32 res | print_graph
echo
echo "Parts of win32/ (win32 itself: the headers at its top, win32.h, report.h, layer_state.h):"
part_edges() { edges 2 win32 | grep '^win32' | grep ' win32'; }
part_edges | print_graph

if [[ $check -eq 1 ]]; then
  # The layer of each folder: an arrow may run sideways or down, never up.
  bad=$(edges 1 game app view win32 res | sort -u | awk '
    BEGIN { rank["app"] = 3; rank["view"] = 2; rank["game"] = 1; rank["win32"] = 1; rank["res"] = 0 }
    !($1 in rank) || !($2 in rank) { print "unknown folder: " $0; next }
    rank[$2] > rank[$1] { print $1 " -> " $2 " runs up"; next }
    $1 == "win32" && $2 == "game" { print "win32 -> game: the layer must not know the rules" }')
  if [[ -n "$bad" ]]; then
    echo
    echo "include-graph: arrows against the layers:" >&2
    echo "$bad" >&2
    exit 1
  fi
  echo
  echo "include-graph: no arrow runs back up (app over view over game and win32; res for all)"
  if [[ $check_part_circles -eq 1 ]]; then
    # tsort orders the parts below-first, or names the parts of a circle.
    if ! order=$(part_edges | sort -u | awk '{ print $2, $1 }' | tsort 2>&1 >/dev/null); then
      echo "include-graph: the parts of win32/ include each other in a circle:" >&2
      echo "$order" | sed -n -e 's/^tsort: -: input contains a loop:/  a circle through:/p' \
        -e 's/^tsort: /    /p' >&2
      exit 1
    fi
    echo "include-graph: no circle among win32/'s parts, from below: $(part_edges | sort -u |
      awk '{ print $2, $1 }' | tsort | sed 's#^win32/##' | tr '\n' ' ' | sed 's/ $//')"
  fi
fi
