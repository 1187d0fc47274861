#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Quillmere needs.
# Safe to run again: packages already present are skipped. Keep this list in step
# with the package list of the platform design notes.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache pkg-config lld
  qt6-base-dev qt6-declarative-dev
  libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  libpugixml-dev libsimpleini-dev libxlsxwriter-dev libminizip-dev
  libcpp-httplib-dev libsodium-dev
  unixodbc-dev odbcinst odbc-postgresql libsqliteodbc
  postgresql libpq-dev sqlite3 libsqlite3-dev
  pxlib-dev libfreexl-dev
  fonts-wqy-microhei
  xvfb xauth
  nginx
  chromium chromium-driver python3-selenium
  python3 python3-openpyxl
  sqlmap
  qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO=(sudo)
  else
    echo "install-deps: missing packages (${missing[*]}) and no root rights to install them; run this script as root." >&2
    exit 1
  fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q >/dev/null
if ! "${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" >/tmp/quillmere-apt.log 2>&1; then
  echo "install-deps: apt-get could not install ${missing[*]}; see /tmp/quillmere-apt.log" >&2
  tail -n 20 /tmp/quillmere-apt.log >&2
  exit 1
fi

# The PostgreSQL package starts a cluster of its own on port 5432; the tests start
# their own server on a free port and need none.
exit 0
