#!/usr/bin/env bash
# The browser build compiles FreeType from Debian's source package (FreeType.cmake), and
# apt-get source needs a deb-src entry: this adds one that mirrors the deb entries of the
# system's own Debian archive, nothing else, and reads the new lists. Run by
# `tools/install-deps.sh web`; does nothing when an entry is there.
set -euo pipefail

src_list=/etc/apt/sources.list.d/korvel-deb-src.sources
if grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  exit 0
fi
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null; then
  sudo=(sudo)
else
  echo "deb-src.sh: Debian's deb-src entries are missing and neither root nor sudo is available" >&2
  exit 1
fi
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "Adding Debian source entries ($src_list)"
printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
  "$codename" "$codename" | "${sudo[@]}" tee "$src_list" >/dev/null
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq
