#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing VelkorPC
# need, and the Chinese locale, where they are missing. When everything is
# there it changes nothing and asks for no privileges.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libwxgtk3.2-dev zlib1g-dev
  xvfb xauth x11-apps x11-utils fonts-wqy-zenhei
  imagemagick
  libgtk-3-dev xdotool
  desktop-file-utils
  openbox
  locales wx3.2-i18n libgtk-3-common
)

# The program shows the toolkit's own texts (buttons, file choosers) in
# Simplified Chinese whatever the user's locale; GTK translates them only
# under a zh_CN locale that the system has generated.
has_chinese_locale() { locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; }

generate_chinese_locale() {
  "${sudo_cmd[@]}" sed -i 's/^# *zh_CN.UTF-8 UTF-8/zh_CN.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen || echo 'zh_CN.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
}

# One query for all packages: the installed ones, by name.
installed="$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null | awk '/install ok installed$/ {print $1}' || true)"
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
locale_missing=false
has_chinese_locale || locale_missing=true
if [ ${#missing[@]} -eq 0 ] && ! $locale_missing; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps.sh: run as root to install: ${missing[*]:-the zh_CN.UTF-8 locale}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
has_chinese_locale || generate_chinese_locale
