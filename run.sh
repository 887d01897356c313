#!/usr/bin/env bash
# Builds a Release build into build/ and starts the window with the given paths.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
tess_install_packages

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cmake --build build --parallel "$(tess_jobs)" --target tessarine-batch
    echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty), so the window cannot open."
    echo "For scripts and servers use the headless command instead, for example:"
    echo "  build/tessarine-batch --help"
    exit 1
fi
cmake --build build --parallel "$(tess_jobs)" --target tessarine tessarine-batch
exec build/tessarine "$@"
