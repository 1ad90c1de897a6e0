#!/usr/bin/env bash
# The browser build in headless Chromium: builds the page (build-web/, as `make web` does),
# writes the desktop build's reference frames, and drives the page with puppeteer-core (from
# npm; it starts the machine's chromium and downloads no browser): the desktop game
# (web_test.js), the phone (phone_test.js), small touch screens (touch_fit_test.js), and the
# page's life: hidden tab, loading, failure pages, offline (page_life_test.js); what a first
# visit downloads, two builds, the page's policy, the page behind nginx (page_serving_test.js);
# the song face after the first pixels, waited for when it comes late (song_face_test.js);
# the build's check of Asyncify's only-list (asyncify_lists_test.sh); and demos: the corpus
# replayed on the page, a run recorded there verified by the desktop's korvel (demo_test.js).
# Every page runs with its policy in force (page_driver.js fails on any report of it).
# usage: run.sh REFERENCE_FRAMES_TOOL KORVEL  exit 77: skipped (emscripten or chromium missing)
#        run.sh engines    the page in Firefox ESR and WebKitGTK beside Chromium (engine_test.js)
#                          exit 77: skipped (one of them, Xvfb or emscripten missing)
# JOBS: how many compilers the page's build runs at once (default: every core).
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
if [[ "${1:-}" == engines ]]; then
  firefox=$(command -v firefox-esr || true)
  webdriver=$(command -v WebKitWebDriver || true)
  minibrowser=$(ls /usr/lib/*/webkit2gtk-4.*/MiniBrowser 2>/dev/null | head -1 || true)
  [[ -n "$firefox" ]] || skip "firefox-esr is not installed (tools/install-deps.sh web installs it)"
  [[ -n "$webdriver" && -n "$minibrowser" ]] ||
    skip "webkit2gtk-driver is not installed (tools/install-deps.sh web installs it)"
  command -v Xvfb >/dev/null || skip "Xvfb is not installed (tools/install-deps.sh test installs it)"
fi

# Debian's emscripten runs its JavaScript tools with the machine's node, which may not look in
# Debian's module folder for acorn.
export NODE_PATH=/usr/share/nodejs
build=${KORVEL_WEB_BUILD:-$root/build-web}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "web_page: building the page in $build"
if ! { emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release &&
       cmake --build "$build" -j "${JOBS:-$(nproc)}"; } >"$work/build.log" 2>&1; then
  tail -40 "$work/build.log" >&2
  echo "web_page: the web build failed" >&2
  exit 1
fi
(cd "$here" && npm ci --no-audit --no-fund --loglevel=error) >"$work/npm.log" 2>&1 || {
  cat "$work/npm.log" >&2
  echo "web_page: npm ci failed" >&2
  exit 1
}
# The corpus, paced as recorded, every demo in it but level_up (107 s, left out for time): in
# Chromium below, and in each of the other engines.
demos=()
for demo in "$root"/tests/demos/*.kdemo; do
  [[ $(basename "$demo") == level_up.kdemo ]] || demos+=("$demo")
done
if [[ "${1:-}" == engines ]]; then
  status=0
  node "$here/engine_test.js" "$build" "$chromium" "$firefox" "$webdriver" "$minibrowser" \
    "${demos[@]}" || status=1
  exit $status
fi
"$1" "$work"
status=0
bash "$here/asyncify_lists_test.sh" "$build" "$work" || status=1
node "$here/web_test.js" "$build" "$work" "$chromium" || status=1
# The phone's screenshots stay for a look when KORVEL_WEB_SHOTS names a folder.
shots=${KORVEL_WEB_SHOTS:-$work}
mkdir -p "$shots"
node "$here/phone_test.js" "$build" "$shots" "$chromium" || status=1
node "$here/touch_fit_test.js" "$build" "$shots" "$chromium" "$root/tests/demos/crash_then_quit.kdemo" ||
  status=1
node "$here/page_life_test.js" "$build" "$chromium" || status=1
node "$here/page_serving_test.js" "$build" "$chromium" || status=1
node "$here/song_face_test.js" "$build" "$chromium" || status=1
node "$here/demo_test.js" "$build" "$chromium" "$2" "${demos[@]}" || status=1
exit $status
