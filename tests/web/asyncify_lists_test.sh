#!/usr/bin/env bash
# The build's check of Asyncify's only-list (cmake/web/asyncify_lists.js) against the page's call
# graph: the committed list passes; a list that lacks a function that waits, or names one that
# never does, fails and says which.
# usage: asyncify_lists_test.sh BUILD_DIR WORK_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
work=$2
nm=$(sed -n 's/^CMAKE_NM:FILEPATH=//p' "$build/CMakeCache.txt")
options=(indirect "$root/cmake/web/asyncify-indirect-calls.txt"
         closed "$build/freetype-build/libfreetype.a" nm "$nm")
only=$root/cmake/web/asyncify-only.txt
status=0
# check LIST EXPECTED_STATUS MESSAGE_PATTERN WHAT
check() {
  local got=0
  node "$root/cmake/web/asyncify_lists.js" check "$build/callgraph/korvel_callgraph.wasm" \
    "$work/asyncify.stamp" only "$1" "${options[@]}" 2>"$work/asyncify.err" || got=$?
  if [[ $got -ne $2 ]] || ! grep -q -- "$3" "$work/asyncify.err" "$work/asyncify.stamp" 2>/dev/null; then
    echo "FAIL $4 (status $got)"; cat "$work/asyncify.err"; status=1
  else
    echo "ok   $4"
  fi
}
rm -f "$work/asyncify.stamp"
check "$only" 0 "functions can wait" "the only-list equals the call graph's functions that can wait"
grep -v '^GetMessageA(' "$only" >"$work/lacking.txt"
check "$work/lacking.txt" 1 "lacks GetMessageA(.*-> korvel_wait_input" \
  "a list without GetMessageA fails, naming its path to the wait"
{ cat "$only"; echo 'lstrlenA(char const*)'; } >"$work/extra.txt"
check "$work/extra.txt" 1 "names lstrlenA(char const\*), which cannot wait" \
  "a list naming lstrlenA fails"
exit $status
