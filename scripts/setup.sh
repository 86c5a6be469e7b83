#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Fedmir needs.
# Safe to run again: packages already present are skipped by apt.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6sql6 libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  libcurl4-openssl-dev libssl-dev libzip-dev zlib1g-dev libxlsxwriter-dev
  python3 python3-aiosmtpd openssl
  xvfb xauth poppler-utils unzip fonts-dejavu-core fonts-liberation
  breeze-icon-theme libqt6svg6
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  # The server package asks for a SYSDBA password; preseed an empty answer so it never prompts.
  echo "firebird3.0-server shared/firebird/enabled boolean false" | $SUDO debconf-set-selections 2>/dev/null || true
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  # Nothing here runs a service manager; the server package must not leave a server running.
  if command -v service >/dev/null 2>&1; then $SUDO service firebird3.0 stop >/dev/null 2>&1 || true; fi
fi
