#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The standard job with every core at work, against the all-cores floor.
#
#   bench/all_cores_floor.sh [PHOTO-FOLDER]
#
# 16 large baseline JPEGs (the six baseline photos of bench/compare.sh's set, repeated as
# hard links, or the JPEGs of PHOTO-FOLDER), "fit within 1024 x 768, Lanczos3, JPEG quality
# 80", timed for:
#   - tessarine-batch with its defaults (one photo per core, threads inside a photo only
#     where the photos leave cores free);
#   - the same with TESSARINE_THREADS=1 (one thread per photo), which must never be faster;
#   - the all-cores floor: libjpeg-turbo's own decode at the same DCT scale and encode of
#     a result of the output size (compare.sh's floor program), one process per photo
#     through xargs -P <cores>.
# Wall time per photo, fastest of TESSARINE_BENCH_REPEAT (default 7) interleaved passes;
# the output goes to OUT (default a folder under /tmp). Needs the photo set of
# bench/compare.sh (made by its first run) unless a folder is given.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
batch=${TESSARINE_BATCH:-$root/build/tessarine-batch}
cache=${TESSARINE_BENCH_CACHE:-$root/build/bench-photos}
repeat=${TESSARINE_BENCH_REPEAT:-7}
work=$(mktemp -d /tmp/tessarine-floor.XXXXXX)
trap 'rm -rf "$work"' EXIT
out=${OUT:-$work/out}
from=${1:-$cache/baseline}
[ -d "$from" ] || { echo "no photos in $from: run bench/compare.sh once, or name a folder" >&2; exit 1; }

# The floor program, as compare.sh builds it.
sed -n '/^cat >"$work\/jpeg_floor.c" <<.CEOF.$/,/^CEOF$/p' "$here/compare.sh" | sed '1d;$d' \
    >"$work/jpeg_floor.c"
cc -O2 -o "$work/jpeg_floor" "$work/jpeg_floor.c" -ljpeg

mkdir -p "$work/job"
src=("$from"/*.jpg)
k=0
while [ "$k" -lt 16 ]; do
    f=${src[$((k % ${#src[@]}))]}
    ln "$f" "$work/job/$k-$(basename "$f")" 2>/dev/null || cp "$f" "$work/job/$k-$(basename "$f")"
    k=$((k + 1))
done
n=16
cores=$(nproc)

job() {
    env XDG_CONFIG_HOME="$work/cfg" "$@" "$batch" --no-progress --resize 1024x768 \
        --filter lanczos3 --format jpeg --set JPEGQuality=80 --set Proportions=1 \
        --set UseOriginal=0 --no-rename --no-watermark -o "$out" "$work/job"
}
floor() {
    printf '%s\0' "$work"/job/*.jpg |
        xargs -0 -n 1 -P "$cores" sh -c '"$1" 1024 768 80 "$2.$$" "$3"' _ "$work/jpeg_floor" "$work/floor"
}
declare -A best
# A pass that fails says how it ended: tessarine-batch cancelled by a signal from outside
# (a kill by name on a shared machine) ends by that signal, its photo in progress
# "Cancelled before it was finished".
failed() {  # failed NAME STATUS
    local how="exit $2"
    [ "$2" -gt 128 ] && how="$how, ended by SIG$(kill -l $(($2 - 128))) from outside"
    echo "failed: $1 ($how)" >&2
}
once() {  # once NAME COMMAND...
    local name=$1 s e v
    shift
    rm -rf "$out"
    s=$(date +%s.%N)
    "$@" >/dev/null 2>"$work/err" || { failed "$name" $?; cat "$work/err" >&2; exit 1; }
    e=$(date +%s.%N)
    v=$(echo "($e - $s) / $n" | bc -l)
    if [ -z "${best[$name]:-}" ] || [ "$(echo "$v < ${best[$name]}" | bc)" = 1 ]; then
        best[$name]=$v
    fi
}
for _ in $(seq "$repeat"); do
    once default job
    once one_thread job TESSARINE_THREADS=1
    once floor floor
done

echo "== $n baseline JPEGs, $cores cores, load $(cut -d' ' -f1 /proc/loadavg): s/photo (x floor)"
for k in default one_thread floor; do
    printf '%-12s %8.4f %6.2f x\n' "$k" "${best[$k]}" "$(echo "${best[$k]} / ${best[floor]}" | bc -l)"
done
verdict() { if [ "$(echo "$2" | bc -l)" = 1 ]; then echo "  PASS  $1"; else echo "  FAIL  $1"; fi; }
verdict "default at most 1.2 x the all-cores floor" "${best[default]} <= 1.2 * ${best[floor]}"
verdict "one thread per photo not faster than the default" "${best[one_thread]} >= ${best[default]}"
