#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The window under a Wayland compositor: starts weston with its headless backend in a
# runtime folder of its own, then runs window tests against it on Qt's wayland platform
# (Debian qt6-wayland) instead of offscreen: the window opens, takes keys (Ctrl+Q), shows
# its dialogs and message boxes in the user's language, closes. Exit status 77 when weston
# or the wayland platform is missing (the test counts as skipped).
#   scripts/wayland-check.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
test_program="$build/tests/app_tests"
[ -x "$test_program" ] || { echo "wayland-check.sh: $test_program is missing; build the tests" >&2; exit 1; }
command -v weston >/dev/null || { echo "wayland-check.sh: weston is not installed" >&2; exit 77; }
ls /usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1 ||
    { echo "wayland-check.sh: qt6-wayland is not installed" >&2; exit 77; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
    [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
    [ -n "$weston_pid" ] && wait "$weston_pid" 2>/dev/null || true
    rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR="$runtime"
socket=tessarine-check
weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1280 --height=900 \
    >"$runtime/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$runtime/$socket" ] && break; sleep 0.1; done
[ -S "$runtime/$socket" ] || { echo "wayland-check.sh: weston did not start" >&2; cat "$runtime/weston.log" >&2; exit 1; }

unset DISPLAY
export WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland
# The tests whose windows must really map, take the keyboard and show boxes.
"$test_program" tst_desktop windowTextsFollowTheUserLanguage ctrlQClosesLikeFileExit \
    anUnwritableSettingsFileCanBeLeftUnsaved theLogScrollsSidewaysAndSelectsAll |
    tee "$runtime/tests.log"
grep -q "platform: wayland" "$runtime/tests.log" ||
    { echo "wayland-check.sh: the tests did not run on the wayland platform" >&2; exit 1; }
