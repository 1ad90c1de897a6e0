#!/usr/bin/env bash
# The format check: every tracked C++ file (*.cpp, *.h) must be as the top .clang-format says,
# formatted by the pinned clang-format, Debian's clang-format-14 (other versions format some
# constructs differently, so the check would flip between machines).
#
#   tools/check-format.sh         lists the files that differ; exit 1 if any, 0 if none
#   tools/check-format.sh --fix   formats those files in place
#
# CLANG_FORMAT names another binary of version 14, e.g. CLANG_FORMAT=/usr/lib/llvm-14/bin/clang-format.
set -euo pipefail

cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format-14}

if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format not found; tools/install-deps.sh installs clang-format-14" >&2
  exit 2
fi
if ! "$clang_format" --version | grep -q "version 14\."; then
  echo "check-format: $clang_format is not version 14: $("$clang_format" --version)" >&2
  exit 2
fi
if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check-format: not a git checkout; the check reads the list of tracked files from git" >&2
  exit 2
fi

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: tools/check-format.sh [--fix]" >&2; exit 2 ;;
esac

# One clang-format per file, as many at once as there are cores; a file that differs is named.
mapfile -t differing < <(
  git ls-files -z -- '*.cpp' '*.h' |
    xargs -0 -r -n 1 -P "$(nproc 2>/dev/null || echo 2)" \
      sh -c '"$0" --dry-run --Werror --style=file "$1" >/dev/null 2>&1 || printf "%s\n" "$1"' \
      "$clang_format" |
    sort
)

if [[ ${#differing[@]} -eq 0 ]]; then
  echo "check-format: every tracked C++ file is formatted"
  exit 0
fi
if [[ $fix -eq 1 ]]; then
  "$clang_format" -i --style=file "${differing[@]}"
  echo "check-format: formatted ${#differing[@]} files"
  exit 0
fi
printf '%s\n' "${differing[@]}"
echo "check-format: ${#differing[@]} files differ from .clang-format;" \
     "see them with $clang_format --dry-run FILE, fix them with tools/check-format.sh --fix" >&2
exit 1
