#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The two Debian packages of one build: made by cpack into a folder of this test's own,
# their dependencies and file lists read back with dpkg-deb, and lintian over both when it
# is installed. Usage: check_packages.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
command -v dpkg-deb >/dev/null || { echo "dpkg-deb not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
batch=$(ls "$work"/tessarine-batch_"$version"_*.deb 2>/dev/null)
desktop=$(ls "$work"/tessarine_"$version"_*.deb 2>/dev/null)
[ -f "$batch" ] || { fail "no tessarine-batch package"; exit 1; }
[ -f "$desktop" ] || { fail "no tessarine package"; exit 1; }

# The command's package: QtCore and the codec libraries, nothing of the desktop.
batch_depends=$(dpkg-deb -f "$batch" Depends)
case "$batch_depends" in *libqt6core6*) ;; *) fail "tessarine-batch does not depend on libqt6core6: $batch_depends" ;; esac
for lib in libqt6gui6 libqt6widgets6 libqt6network6 libqt6svg6 libgl libx11; do
    case "$batch_depends" in *"$lib"*) fail "tessarine-batch depends on $lib: $batch_depends" ;; esac
done
# The newer formats' libraries too, although the command opens them only when needed.
for lib in libjpeg62-turbo libpng16-16 libtiff6 libgif7 libopenjp2-7 libheif1 libavif15 libjxl0.7 libraw20; do
    case "$batch_depends" in *"$lib"*) ;; *) fail "tessarine-batch does not depend on $lib" ;; esac
done
desktop_depends=$(dpkg-deb -f "$desktop" Depends)
case "$desktop_depends" in *"tessarine-batch (= $version)"*) ;; *) fail "tessarine does not depend on tessarine-batch (= $version): $desktop_depends" ;; esac
case "$desktop_depends" in *libqt6widgets6*) ;; *) fail "tessarine does not depend on libqt6widgets6" ;; esac

# Their files: together today's layout, no file in both.
dpkg-deb -c "$batch" | awk '{print $6}' | grep -v '/$' | sort >"$work/batch.files"
dpkg-deb -c "$desktop" | awk '{print $6}' | grep -v '/$' | sort >"$work/desktop.files"
for f in ./usr/bin/tessarine-batch ./usr/share/man/man1/tessarine-batch.1.gz \
    ./usr/share/bash-completion/completions/tessarine-batch \
    ./usr/share/zsh/vendor-completions/_tessarine-batch \
    ./usr/share/doc/tessarine-batch/copyright ./usr/share/doc/tessarine-batch/changelog.gz; do
    grep -qx -- "$f" "$work/batch.files" || fail "tessarine-batch lacks $f"
done
for f in ./usr/bin/tessarine ./usr/share/man/man1/tessarine.1.gz \
    ./usr/share/applications/org.corvisk.Tessarine.desktop \
    ./usr/share/icons/hicolor/scalable/apps/org.corvisk.Tessarine.svg \
    ./usr/share/metainfo/org.corvisk.Tessarine.metainfo.xml \
    ./usr/share/kio/servicemenus/org.corvisk.Tessarine.desktop \
    ./usr/share/tessarine/tessarine.html ./usr/share/doc/tessarine/copyright; do
    grep -qx -- "$f" "$work/desktop.files" || fail "tessarine lacks $f"
done
grep -q '^\./usr/share/tessarine/translations/tessarine_.*\.qm$' "$work/desktop.files" ||
    fail "tessarine lacks its translations"
both=$(comm -12 "$work/batch.files" "$work/desktop.files")
[ -z "$both" ] || fail "files in both packages: $both"
grep -q '^\./usr/bin/tessarine$' "$work/batch.files" && fail "tessarine-batch holds the window"

if command -v lintian >/dev/null; then
    # Errors and warnings only; the informational tags are no fault.
    lintian --fail-on error,warning --suppress-tags binary-has-unneeded-section \
        "$batch" "$desktop" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
fi

[ "$failures" -eq 0 ] && echo "both packages as expected"
[ "$failures" -eq 0 ]
