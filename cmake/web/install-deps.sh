#!/usr/bin/env bash
# What the browser build (`make web`) and its test need, beside the desktop set: Debian's
# emscripten, the resource compiler, the two fonts and fonttools to cut them, FreeType's Debian
# source (so deb-src entries for the system's own archive), and chromium for the test.
# Idempotent: installs only what is missing.
set -euo pipefail

packages=(
  emscripten binaryen llvm-14 dpkg-dev python3 cmake ninja-build make
  fonts-wqy-zenhei fonts-arphic-uming fonttools
  chromium
)

if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  sudo=(false)
fi
apt_get=(apt-get -o DPkg::Lock::Timeout=900)
need_update=0

# FreeType is built from Debian's source package: apt-get source needs a deb-src entry. Ours
# mirrors the deb entries of the system's own Debian archive, nothing else.
src_list=/etc/apt/sources.list.d/korvel-deb-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  echo "Adding Debian source entries ($src_list)"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$codename" "$codename" | "${sudo[@]}" tee "$src_list" >/dev/null
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 || $need_update -eq 1 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" "${apt_get[@]}" update -qq
fi
if [[ ${#missing[@]} -gt 0 ]]; then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi
