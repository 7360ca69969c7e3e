#!/usr/bin/env bash
# Installs every Debian package that building and testing the suite needs.
# Safe to run again: it asks apt only for what is missing and stays quiet otherwise.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache lld pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-declarative-dev libqt6opengl6-dev qt6-translations-l10n libqt6sql6-sqlite libqt6sql6-psql
  libgl-dev libxkbcommon-dev xkb-data
  libsqlite3-dev libpq-dev sqlite3 libssl-dev
  libxlsxwriter-dev libshp-dev libzip-dev libfreexl-dev libzint-dev zlib1g-dev libcups2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  postgresql postgresql-client
  python3 python3-openpyxl python3-xlrd python3-xlwt python3-dbf python3-dbfread python3-aiosmtpd python3-num2words python3-stdnum python3-docx python3-zxing-cpp python3-dbus python3-gi dbus-daemon poppler-utils libreoffice-calc-nogui libreoffice-writer-nogui libreoffice-base-drivers libxml2-utils
  xvfb xauth fonts-dejavu-core fonts-liberation2 fp-compiler
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
