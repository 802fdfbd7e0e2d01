#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shared by scripts/run and scripts/test: installs the Debian packages listed in
# scripts/packages.txt that are missing, then configures and builds into build/.
set -euo pipefail

QUORVANE_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QUORVANE_BUILD=${QUORVANE_BUILD:-$QUORVANE_ROOT/build}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}

quorvane_missing_packages() {
    local pkg missing=()
    while read -r pkg; do
        pkg=${pkg%%#*}
        pkg=${pkg//[[:space:]]/}
        [ -n "$pkg" ] || continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done <"$QUORVANE_ROOT/scripts/packages.txt"
    echo "${missing[@]:-}"
}

quorvane_install_packages() {
    local missing
    missing=$(quorvane_missing_packages)
    [ -n "$missing" ] || return 0
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo="sudo"
        else
            echo "These Debian packages are missing and I can't install them without root or sudo:" >&2
            echo "  $missing" >&2
            exit 1
        fi
    fi
    echo "Installing Debian packages: $missing"
    # shellcheck disable=SC2086
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# quorvane_build DIR [cmake options...]
quorvane_build() {
    local dir=$1
    shift
    cmake -S "$QUORVANE_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}
