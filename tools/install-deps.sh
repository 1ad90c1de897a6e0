#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing Korvel need. Idempotent:
# installs only what is missing and does nothing when everything is present.
set -euo pipefail

# --- test-only: what `make test` needs beyond building and playing (install-deps.sh test) -------
# The Wine check runs our Windows build under Debian's 32-bit wine on Xvfb with openbox, in a
# zh_CN.UTF-8 locale that it builds from the `locales` sources when the system has not generated
# it. Without root or sudo these are left out with a warning, and the check skips.
test_only_packages=(wine wine32:i386 locales xvfb openbox xdotool wmctrl x11-utils imagemagick)

install_test_only() {
  local missing=() p status sudo=()
  for p in "${test_only_packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "install-deps: not installing the test-only ${missing[*]} (neither root nor sudo);" \
        "the Wine check will skip" >&2
      return 0
    fi
    sudo=(sudo)
  fi
  echo "Installing (test-only): ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}"
}

if [[ "${1:-}" == "test" ]]; then
  install_test_only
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
