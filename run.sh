#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a Release build into build/ and starts the window with the given paths.
set -euo pipefail

# Relative paths name files from where the user stands, not from this folder.
paths=()
for a in "$@"; do
    case "$a" in
        /* | "") paths+=("$a") ;;  # an empty name stays empty; the window skips it
        *) paths+=("$PWD/$a") ;;
    esac
done

cd "$(dirname "$0")"
source scripts/setup.sh

no_display=
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    no_display=1
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty), so the window cannot open;"
    echo "building the headless command tessarine-batch instead."
fi

tess_install_packages
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

if [ -n "$no_display" ]; then
    cmake --build build --parallel "$(tess_jobs)" --target tessarine-batch
    echo "No display: the window cannot open. For scripts and servers use the headless command:"
    echo "  build/tessarine-batch --help"
    exit 1
fi
cmake --build build --parallel "$(tess_jobs)" --target tessarine tessarine-batch
exec build/tessarine "${paths[@]}"
