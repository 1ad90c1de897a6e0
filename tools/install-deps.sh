#!/usr/bin/env bash
# Installs the Debian packages that Korvel needs. Idempotent: installs only what is missing and
# does nothing when everything is present.
#
#   install-deps.sh play    what building and playing the game need
#   install-deps.sh test    that, and the test, sanitizer, cross and packaging tools (default)
#   install-deps.sh web     what the browser build (`make web`) and its test need
set -euo pipefail

# Building and playing.
play_packages=(
  g++ cmake ninja-build make pkg-config
  libsdl2-dev libfreetype-dev libfontconfig-dev
  llvm-14
  # fonts the game's text resolves to ("黑体" a CJK sans, "宋体" a CJK serif)
  fonts-wqy-zenhei fonts-arphic-uming
  # opening the author's web page
  xdg-utils
)

# Testing, the sanitizer and cross builds, benchmarks, the package and its checks.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14
  g++-mingw-w64-i686
  # the fuzz build: libFuzzer and the sanitizer runtimes for clang
  libclang-rt-14-dev
  # the format check (tools/check-format.sh): the version is pinned, other versions format
  # differently
  clang-format-14
  # the brace rule (tools/check-braces.sh)
  clang-tidy-14
  # the real-window test: a virtual display, a window manager, input and screenshots
  xvfb openbox xdotool wmctrl x11-utils imagemagick
  # the Debian package and its checks
  dpkg-dev file lintian desktop-file-utils appstream
  # the Wine check: our Windows build under Debian's 32-bit wine, in a zh_CN.UTF-8 locale that
  # it builds from the locales sources when the system has not generated it; its text check in
  # locales of other languages, which names this machine's Chinese font to Wine (fc-match),
  # reads the Windows build's resources and patches a copy's manifest (python3)
  wine wine32:i386 locales fontconfig python3
  # the Windows installer (makensis) and the portable zip's check
  nsis unzip
  # the Wayland test: a compositor (run inside Xvfb); window decorations under it for SDL
  weston libdecor-0-plugin-1-cairo
)

# The browser build and its test, beside the desktop set: Debian's emscripten, the resource
# compiler, the two fonts and fonttools to cut them, FreeType's Debian source (so deb-src
# entries, which cmake/web/deb-src.sh adds), and chromium for the test.
web_packages=(
  emscripten binaryen llvm-14 dpkg-dev python3 cmake ninja-build make
  fonts-wqy-zenhei fonts-arphic-uming fonttools
  # the 256-pixel icon the page's manifest names, made a palette PNG
  pngquant
  chromium
  # the other engines in the test (Firefox ESR over WebDriver BiDi, WebKitGTK's WebDriver and
  # MiniBrowser), and nginx with its brotli module and Apache serving the page as the README
  # shows
  firefox-esr webkit2gtk-driver nginx libnginx-mod-http-brotli-static apache2
)

case "${1:-test}" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  web)
    packages=("${web_packages[@]}")
    bash "$(dirname "$0")/../cmake/web/deb-src.sh"
    ;;
  *)
    echo "usage: install-deps.sh [play|test|web]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "install-deps: these packages are missing and neither root nor sudo is available:" >&2
  echo "  ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# 32-bit packages need their architecture known before the package lists are read.
if [[ " ${missing[*]}" == *":i386"* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo[@]}" dpkg --add-architecture i386
fi
# Another install may hold the package database for a while: wait for it rather than fail.
apt=("${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900)
"${apt[@]}" update -qq
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
