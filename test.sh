#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything with tests and runs CTest headless.
#   ./test.sh          the fast suite
#   ./test.sh --all    also the slow checks (label "slow": fuzz runs, large images)
#   ./test.sh -R NAME  extra arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")"
source scripts/setup.sh
tess_install_packages

labels=(-LE slow)
args=()
for a in "$@"; do
    case "$a" in
        --all) labels=() ;;
        *) args+=("$a") ;;
    esac
done

werror=OFF
[ -n "${CI:-}" ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARINE_TESTS=ON \
    -DTESSARINE_WERROR="$werror" >/dev/null
cmake --build build --parallel "$(tess_jobs)"

export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --parallel "$(tess_jobs)" "${labels[@]}" "${args[@]}"
