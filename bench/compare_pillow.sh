#!/bin/sh
# Times bench_resample against Pillow's Image.resize on the same pixels and prints the
# ratios: Lanczos3 vs LANCZOS, Bicubic vs BICUBIC, Bilinear vs BILINEAR, single-threaded,
# and the speed-up of all cores over one on the 6000 x 4000 case.
#
#   bench/compare_pillow.sh [build-dir]      (default: build)
#
# Needs Debian's python3-pil. Each figure is the best of several runs, because a shared
# machine makes single runs noisy.
set -eu
BUILD=${1:-build}
BENCH="$BUILD/bench/bench_resample"
PY=${PYTHON:-/usr/bin/python3}
[ -x "$BENCH" ] || { echo "no $BENCH; build the bench_resample target first" >&2; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

for size in 6000x4000 1500x1000 400x300; do
    "$BENCH" --dump-image="$size:$TMP/$size.ppm"
done

FILTER='BM_Resample/(Lanczos3|Bicubic|Bilinear)/'
"$BENCH" --threads=1 --benchmark_filter="$FILTER" --benchmark_repetitions=5 \
    --benchmark_format=json >"$TMP/one.json"
"$BENCH" --benchmark_filter="$FILTER"6000 --benchmark_repetitions=5 \
    --benchmark_format=json >"$TMP/all.json"

"$PY" - "$TMP" <<'EOF'
import json, os, sys, time
from PIL import Image

tmp = sys.argv[1]
cases = [("6000x4000_to_1024x683", "6000x4000", (1024, 683)),
         ("1500x1000_to_1024x683", "1500x1000", (1024, 683)),
         ("400x300_to_1600x1200", "400x300", (1600, 1200))]
pairs = [("Lanczos3", "LANCZOS", Image.LANCZOS, 5.0),
         ("Bicubic", "BICUBIC", Image.BICUBIC, 4.0),
         ("Bilinear", "BILINEAR", Image.BILINEAR, 4.0)]

def timed(fn, runs=5):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - start)
    return best

def best(path):
    """Best real time in ms of each benchmark over its repetitions."""
    with open(path) as f:
        data = json.load(f)
    out = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"].replace("/real_time", "")
        ms = b["real_time"] * {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        out[name] = min(out.get(name, ms), ms)
    return out, data

one, _ = best(os.path.join(tmp, "one.json"))
allc, alldata = best(os.path.join(tmp, "all.json"))
cores = os.cpu_count()
for b in alldata["benchmarks"]:
    if "threads" in b and b.get("run_type") == "iteration":
        cores = int(b["threads"])  # the user counter: threads the engine used

print("%-24s %-9s %10s %10s %8s %7s" % ("case", "filter", "Pillow ms", "ours ms", "ratio", "target"))
for case, size, dst in cases:
    im = Image.open(os.path.join(tmp, size + ".ppm"))
    im.load()
    for ours, pil, flt, target in pairs:
        t = timed(lambda: im.resize(dst, flt))
        mine = one["BM_Resample/%s/%s" % (ours, case)]
        ratio = t * 1000.0 / mine
        print("%-24s %-9s %10.1f %10.2f %7.1fx %6.0fx %s" % (
            case, ours, t * 1000.0, mine, ratio, target, "ok" if ratio >= target else "MISSED"))

print()
print("all cores (%d threads) on 6000x4000_to_1024x683, target speed-up %.1f (0.6 x cores)" %
      (cores, 0.6 * cores))
for ours, _, _, _ in pairs:
    name = "BM_Resample/%s/6000x4000_to_1024x683" % ours
    s = one[name] / allc[name]
    print("  %-9s 1 thread %7.2f ms, %2d threads %7.2f ms, speed-up %5.1f %s" % (
        ours, one[name], cores, allc[name], s, "ok" if s >= 0.6 * cores else "MISSED"))
EOF
