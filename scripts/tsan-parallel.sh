#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Several photos at once under ThreadSanitizer: builds the pipeline's and the cancel
# signals' tests with TESSARINE_SANITIZE=thread in a build folder of its own and runs
# them. Exit 0 when they pass without a report, 77 (skipped) when this compiler cannot
# build with ThreadSanitizer.
#
#   scripts/tsan-parallel.sh [BUILD-FOLDER]      (default: build-tsan)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-tsan}

if ! echo 'int main(){}' | ${CXX:-c++} -x c++ -fsanitize=thread -o /dev/null - 2>/dev/null; then
    echo "ThreadSanitizer is not available with ${CXX:-c++}: skipped" >&2
    exit 77
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARINE_TESTS=ON \
      -DTESSARINE_BENCH=OFF -DTESSARINE_SANITIZE=thread >/dev/null
cmake --build "$build" --parallel "${TESSARINE_TSAN_JOBS:-6}" \
      --target processing_tests cli_tests

# halt_on_error: the first report fails the run; second_deadlock_stack for readable reports.
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
"$build/tests/processing_tests" --gtest_filter='ParallelPipeline.*:*ParallelEquivalence*:PipelineCancel.*'
"$build/tests/cli_tests" --gtest_filter='CancelSignals.*:SafeFileTemporaries.*'

