#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quiet and quick
# when everything is there already.
set -euo pipefail
PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-declarative-dev libqscintilla2-qt6-dev
  libcurl4-openssl-dev libzip-dev libssl-dev
  libgtest-dev libxkbcommon-dev libxcb1-dev xvfb
  fpc fpc-source-3.2.2 lazarus-src-2.2
  clang libclang-rt-14-dev
  python3
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
