#!/usr/bin/env bash
# The brace rule: every if, else, for and while body is a block in braces, in every folder (the
# game's folders always had it; clang-format-14 cannot insert braces, so clang-tidy-14's
# readability-braces-around-statements checks it).
#
#   tools/check-braces.sh         names each statement without braces; exit 1 if any
#   tools/check-braces.sh --fix   adds the braces (then formats the files it changed)
#
# It reads the sources the desktop build compiles, from a compile database that it configures in
# build-tidy/ (a configure only, no build). The game's sources are compiled for code page 936,
# which clang does not know: the check reads them as UTF-8, so clang's complaints about the
# menu's GBK-sized strings are not failures of this check. The browser host's own files are
# compiled by emscripten only and are not read here.
set -euo pipefail

cd "$(dirname "$0")/.."
top=$PWD
tidy=${CLANG_TIDY_RUNNER:-run-clang-tidy-14}
build=${BRACES_BUILD_DIR:-build-tidy}

fix=()
case "${1:-}" in
  "") ;;
  --fix) fix=(-fix) ;;
  *) echo "usage: tools/check-braces.sh [--fix]" >&2; exit 2 ;;
esac
if ! command -v "$tidy" >/dev/null; then
  echo "check-braces: $tidy not found; tools/install-deps.sh installs clang-tidy-14" >&2
  exit 2
fi

mkdir -p "$build"
cmake -S . -B "$build" -G "${CMAKE_GENERATOR:-Ninja}" -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  echo "check-braces: configuring $build for its compile database failed" >&2
  exit 2
}
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
python3 - "$build/compile_commands.json" "$db/compile_commands.json" <<'PY'
import json, sys
entries = json.load(open(sys.argv[1]))
for entry in entries:
    entry["command"] = entry["command"].replace("-fexec-charset=GBK", "")
json.dump(entries, open(sys.argv[2], "w"))
PY

"$tidy" -p "$db" -quiet -j "$(nproc 2>/dev/null || echo 2)" "${fix[@]}" \
  -checks='-*,readability-braces-around-statements' \
  -header-filter="^$top/(win32|app|game|view|tests|fuzz|bench|tools)/" >"$db/out.txt" 2>&1 || true
mapfile -t found < <(sed 's/\x1b\[[0-9;]*m//g' "$db/out.txt" |
  grep -E '^/.*: warning: statement should be inside braces' | sed "s|^$top/||" | sort -u)

if [[ ${#fix[@]} -gt 0 ]]; then
  bash tools/check-format.sh --fix
  echo "check-braces: braces added at ${#found[@]} places"
  exit 0
fi
if [[ ${#found[@]} -eq 0 ]]; then
  echo "check-braces: every statement body is in braces"
  exit 0
fi
printf '%s\n' "${found[@]}"
echo "check-braces: ${#found[@]} statements without braces; tools/check-braces.sh --fix adds them" >&2
exit 1
