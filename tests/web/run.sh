#!/usr/bin/env bash
# The browser build in headless Chromium: builds the page (build-web/, as `make web` does),
# writes the desktop build's reference frames, and drives the page with puppeteer-core (from
# npm; it starts the machine's chromium and downloads no browser): the desktop game
# (web_test.js), the phone (phone_test.js), and the page's life: hidden tab, loading, failure
# pages, offline (page_life_test.js); the build's check of Asyncify's only-list
# (asyncify_lists_test.sh); and demos: the corpus replayed on the page, a run recorded there
# verified by the desktop's korvel (demo_test.js).
# usage: run.sh REFERENCE_FRAMES_TOOL KORVEL  exit 77: skipped (emscripten or chromium missing)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
skip() {
  echo "web_page: SKIPPED: $*" >&2
  exit 77
}
command -v emcc >/dev/null || skip "emscripten is not installed (tools/install-deps.sh web installs it)"
chromium=$(command -v chromium || true)
[[ -n "$chromium" ]] || skip "chromium is not installed (tools/install-deps.sh web installs it)"
command -v node >/dev/null && command -v npm >/dev/null || skip "node and npm are not installed"

# Debian's emscripten runs its JavaScript tools with the machine's node, which may not look in
# Debian's module folder for acorn.
export NODE_PATH=/usr/share/nodejs
build=${KORVEL_WEB_BUILD:-$root/build-web}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "web_page: building the page in $build"
if ! { emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j "$(nproc)"; } >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  echo "web_page: the web build failed" >&2
  exit 1
fi
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error) >"$work/npm.log" 2>&1 || {
  cat "$work/npm.log" >&2
  echo "web_page: npm ci failed" >&2
  exit 1
}
"$1" "$work"
status=0
bash "$here/asyncify_lists_test.sh" "$build" "$work" || status=1
node "$here/web_test.js" "$build" "$work" "$chromium" || status=1
# The phone's screenshots stay for a look when KORVEL_WEB_SHOTS names a folder.
shots=${KORVEL_WEB_SHOTS:-$work}
mkdir -p "$shots"
node "$here/phone_test.js" "$build" "$shots" "$chromium" || status=1
node "$here/page_life_test.js" "$build" "$chromium" || status=1
# The corpus, paced as recorded, every demo in it but level_up (107 s, left out for time).
demos=()
for demo in "$root"/tests/demos/*.kdemo; do
  [[ $(basename "$demo") == level_up.kdemo ]] || demos+=("$demo")
done
node "$here/demo_test.js" "$build" "$chromium" "$2" "${demos[@]}" || status=1
exit $status
