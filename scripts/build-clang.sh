#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the whole tree (library, both programs, tests and benchmarks) with clang and
# -Werror, and runs the fast tests of that build, so that a construct only gcc accepts
# is caught before the fuzz or sanitizer builds (which need clang) meet it.
#
#   scripts/build-clang.sh [BUILD_DIR] [CMAKE_ARGUMENT]...
#   scripts/build-clang.sh build-tsan -DTESSARINE_SANITIZE=thread
#
# BUILD_DIR defaults to build-clang beside the sources. Exit status: that of the build,
# then of the tests.
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-clang}
[ $# -gt 0 ] && shift
jobs=${TESSARINE_JOBS:-6}
cxx=$(command -v clang++ || command -v clang++-14 || true)
cc=$(command -v clang || command -v clang-14 || true)
if [ -z "$cxx" ] || [ -z "$cc" ]; then
    echo "build-clang.sh: clang is not installed (Debian package clang)" >&2
    exit 1
fi
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
      -DTESSARINE_TESTS=ON -DTESSARINE_BENCH=ON -DTESSARINE_WERROR=ON "$@"
cmake --build "$build_dir" --parallel "$jobs"
cd "$build_dir"
QT_QPA_PLATFORM=offscreen ctest --parallel "$jobs" -LE slow --output-on-failure
