#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Times bench_resample against Pillow's Image.resize on the same pixels and prints the
# ratios: Lanczos3 vs LANCZOS, Bicubic vs BICUBIC, Bilinear vs BILINEAR, single-threaded,
# and the speed-up of all cores over one on the 6000 x 4000 case.
#
#   bench/compare_pillow.sh [build-dir] [passes]      (defaults: build, 3)
#
# Needs Debian's python3-pil. A shared or virtual machine makes single runs noisy, so the
# two tools are timed in turn, case by case, for several passes, and each figure is the
# best seen; the load average at the start and the end is printed with the table.
set -eu
BUILD=${1:-build}
PASSES=${2:-3}
BENCH="$BUILD/bench/bench_resample"
PY=${PYTHON:-/usr/bin/python3}
[ -x "$BENCH" ] || { echo "no $BENCH; build the bench_resample target first" >&2; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

for size in 6000x4000 1500x1000 400x300; do
    "$BENCH" --dump-image="$size:$TMP/$size.ppm"
done

"$PY" - "$TMP" "$BENCH" "$PASSES" <<'EOF'
import json, os, subprocess, sys, time
from PIL import Image

tmp, bench, passes = sys.argv[1], sys.argv[2], int(sys.argv[3])
cases = [("6000x4000_to_1024x683", "6000x4000", (1024, 683)),
         ("1500x1000_to_1024x683", "1500x1000", (1024, 683)),
         ("400x300_to_1600x1200", "400x300", (1600, 1200))]
pairs = [("Lanczos3", Image.LANCZOS, 5.0),
         ("Bicubic", Image.BICUBIC, 4.0),
         ("Bilinear", Image.BILINEAR, 4.0)]


def timed(fn, runs=3):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best * 1000.0


def ours(name, threads):
    """Best real time in ms of one benchmark over its repetitions, and the threads used."""
    args = [bench, "--benchmark_filter=^BM_Resample/%s" % name,
            "--benchmark_repetitions=3", "--benchmark_format=json"]
    if threads:
        args.append("--threads=%d" % threads)
    data = json.loads(subprocess.run(args, check=True, capture_output=True, text=True).stdout)
    runs = [b for b in data["benchmarks"] if b.get("run_type") == "iteration"]
    unit = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[runs[0]["time_unit"]]
    return min(b["real_time"] for b in runs) * unit, int(runs[0].get("engine_threads", 1))


print("load average at start: %.2f %.2f %.2f" % os.getloadavg())
pil, one, allc, cores = {}, {}, {}, os.cpu_count()
images = {}
for _ in range(passes):
    for case, size, dst in cases:
        if size not in images:
            images[size] = Image.open(os.path.join(tmp, size + ".ppm"))
            images[size].load()
        im = images[size]
        for name, flt, _ in pairs:
            key = "%s/%s" % (name, case)
            pil[key] = min(pil.get(key, float("inf")), timed(lambda: im.resize(dst, flt)))
            t, _ = ours(key, 1)
            one[key] = min(one.get(key, float("inf")), t)
            if case.startswith("6000"):
                t, cores = ours(key, 0)
                allc[key] = min(allc.get(key, float("inf")), t)

print("%-24s %-9s %10s %10s %8s %7s" % ("case", "filter", "Pillow ms", "ours ms", "ratio", "target"))
for case, _, _ in cases:
    for name, _, target in pairs:
        key = "%s/%s" % (name, case)
        ratio = pil[key] / one[key]
        print("%-24s %-9s %10.1f %10.2f %7.1fx %6.0fx %s" % (
            case, name, pil[key], one[key], ratio, target, "ok" if ratio >= target else "MISSED"))
print()
print("all cores (%d threads) on 6000x4000_to_1024x683, target speed-up %.1f (0.6 x cores)" %
      (cores, 0.6 * cores))
for name, _, _ in pairs:
    key = "%s/6000x4000_to_1024x683" % name
    s = one[key] / allc[key]
    print("  %-9s 1 thread %7.2f ms, %2d threads %7.2f ms, speed-up %5.1f %s" % (
        name, one[key], cores, allc[key], s, "ok" if s >= 0.6 * cores else "MISSED"))
print("load average at end: %.2f %.2f %.2f" % os.getloadavg())
EOF
