#!/usr/bin/env bash
# The browser build writes the game's literals in code page 936 itself (clang has no
# -fexec-charset): its rewriting, compiled with clang, must give the bytes that GCC's
# -fexec-charset=GBK gives, as on the desktop.
# usage: gbk_literals_test.sh          exit 77: no clang++ to compile the rewritten copy
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
clang=$(command -v clang++-14 || command -v clang++ || true)
[[ -n "$clang" ]] || { echo "gbk_literals: SKIPPED: no clang++" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -finput-charset=UTF-8 -fexec-charset=GBK -o "$work/gcc" "$here/literals/fixture.cpp"
python3 "$root/cmake/web/gbk_literals.py" "$here" "$work/rewritten" "$work/chars.txt" \
  literals/fixture.cpp
"$clang" -std=c++20 -Wno-invalid-source-encoding -o "$work/clang" "$work/rewritten/literals/fixture.cpp"
"$work/gcc" >"$work/gcc.txt"
"$work/clang" >"$work/clang.txt"
if ! diff -u "$work/gcc.txt" "$work/clang.txt"; then
  echo "gbk_literals: the rewritten literals differ from GCC's (above: - GCC, + rewritten)" >&2
  exit 1
fi
# The fonts are cut to the characters found in literals: the rewriting lists them.
for c in 开 游 取 消 "，" "～"; do
  grep -q "$c" "$work/chars.txt" || { echo "gbk_literals: $c missing from the character list" >&2; exit 1; }
done
for c in 宽 确; do  # only in a wide literal, only in a comment
  ! grep -q "$c" "$work/chars.txt" || { echo "gbk_literals: $c was listed" >&2; exit 1; }
done
echo "gbk_literals: $(wc -l <"$work/gcc.txt") literals alike"
