#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs what is missing, then configures and builds.
# Usage: scripts/setup.sh BUILD_DIR [extra cmake arguments]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${1:?build folder}"
shift

packages=(
    qt6-base-dev libqt6sql6-sqlite qt6-translations-l10n qt6-svg-dev libsqlite3-dev
    libgl-dev cmake ninja-build g++ pkg-config ccache xvfb xauth
    breeze-icon-theme fonts-liberation2 xdg-utils sqlite3 libbenchmark-dev
    libreoffice-writer-nogui libreoffice-calc-nogui poppler-utils
    libzip-dev libxlsxwriter-dev libfreexl-dev libsodium-dev catdoc
    libqt6sql6-psql postgresql-15 postgresql-client-15 libpq-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build_dir" -G Ninja "$@"
cmake --build "$build_dir" -j "$(nproc)"
