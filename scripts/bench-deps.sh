#!/usr/bin/env bash
# Installs what the desktop benchmarks need beyond scripts/install-deps.sh:
# mousepad, the text editor the opening of a large file is measured
# against. Only for running bench/; the program does not need it.
set -euo pipefail

packages=(mousepad)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
