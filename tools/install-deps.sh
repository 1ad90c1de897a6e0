#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Korvel need. Idempotent:
# installs only what is missing and does nothing when everything is present.
set -euo pipefail

# `install-deps.sh web`: what the browser build and its test need (emscripten, chromium, ...).
if [[ "${1:-}" == "web" ]]; then
  exec bash "$(dirname "$0")/../cmake/web/install-deps.sh"
fi

packages=(
  # build
  g++ cmake ninja-build make pkg-config
  libsdl2-dev libfreetype-dev libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev
  llvm-14 clang-14 g++-mingw-w64-i686
  # fonts the game's text resolves to ("黑体" a CJK sans, "宋体" a CJK serif)
  fonts-wqy-zenhei fonts-arphic-uming
  # opening the author's web page
  xdg-utils
  # the real-window test: a virtual display, a window manager, input and screenshots
  xvfb openbox xdotool wmctrl x11-utils imagemagick
)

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
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
