#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those still missing.
set -euo pipefail
# Nothing to do when neither this list nor the system's packages changed since
# the last run that completed: a start on a built tree does not wait for it.
stamp="$(cd "$(dirname "$0")/.." && pwd)/build/.setup-done"
if [ -f "$stamp" ] && [ "$stamp" -nt "$0" ] && [ "$stamp" -nt /var/lib/dpkg/status ]; then
  exit 0
fi
pkgs=(
  cmake g++ make pkg-config
  libreoffice-writer libreoffice-dev libreoffice-l10n-ja libreoffice-help-ja python3-uno
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-image-formats-plugins qt6-translations-l10n
  libx11-dev libxtst-dev libxi-dev libx11-xcb-dev libxcb1-dev libxcb-xinput-dev
  xvfb xauth openbox x11-utils x11-apps xdotool
  fonts-ipafont-gothic fonts-ipafont-mincho fontconfig
  cups cups-client cups-bsd printer-driver-cups-pdf
  adwaita-icon-theme procps iproute2 poppler-utils unzip util-linux
  xclip zlib1g-dev
  libxcb-damage0-dev libxcb-xtest0-dev
  ibus ibus-anthy dbus-x11 dconf-gsettings-backend dconf-service python3-gi gir1.2-ibus-1.0 locales
  x11-xserver-utils
  at-spi2-core lintian appstream
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The input-method test types Japanese under a Japanese locale.
if ! locale -a 2>/dev/null | grep -qi '^ja_JP.utf8$'; then
  sudo_cmd=""; [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'ja_JP.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  $sudo_cmd locale-gen >/dev/null
fi
mkdir -p "$(dirname "$stamp")" && touch "$stamp"
