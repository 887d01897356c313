#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times tessarine-batch against the tools users would pick instead, on the same photos,
# for the standard job "fit within 1024 x 768, Lanczos3, JPEG quality 80":
#   tessarine-batch (all cores, and TESSARINE_THREADS=1), vipsthumbnail, ImageMagick
#   convert with and without -define jpeg:size=, GraphicsMagick gm convert, Pillow with
#   draft() + LANCZOS, and the floor: libjpeg-turbo alone decoding at the same DCT scale
#   and encoding results of the output size (a small C timer over libjpeg's own calls;
#   the same through djpeg -scale + cjpeg processes is shown beside it).
# Prints wall time per photo (the fastest of TESSARINE_BENCH_REPEAT passes, default 3),
# peak resident memory and the ratios to tessarine-batch,
# checks the targets, then does the same for progressive JPEGs, and times a 10,000-file
# intake (header probe only) against identify -ping.
# Then several photos at once: the standard job on 36 photos (the set six times, as hard
# links) with every core, against tessarine-batch --photos 1, vipsthumbnail one process a
# photo through xargs -P <cores> (and GNU parallel when installed) and ImageMagick mogrify
# with its own threads; on the machine's cores and on two (taskset -c 0,1).
#
#   bench/compare.sh [PHOTO-FOLDER]
#   bench/compare.sh --photos-at-once [PHOTO-FOLDER]   (only the last part)
#   bench/compare.sh --formats [PHOTO-FOLDER]          (only the WebP, AVIF, JPEG XL, HEIC part)
# The formats part: the standard job into WebP q80, AVIF q60 speed 6, JPEG XL q90 effort 7
# and HEIC q80, against cwebp, avifenc, cjxl and heif-enc run on the already resized pixels
# at the same settings and vipsthumbnail writing WebP and AVIF; then a 12 MP HEIC to the
# standard JPEG job against heif-convert + vipsthumbnail.
#
# Without a folder it generates, once, a deterministic set of photo-like JPEGs of 12 to
# 24 megapixels in $TESSARINE_BENCH_CACHE (default build/bench-photos). The tools it needs
# are installed with apt-get when missing. TESSARINE_BATCH names the binary to time
# (default: build/tessarine-batch, built when missing).
set -euo pipefail

only_at_once=0
only_formats=0
if [ "${1:-}" = "--photos-at-once" ]; then
    only_at_once=1
    shift
elif [ "${1:-}" = "--formats" ]; then
    only_formats=1
    shift
fi

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
cache=${TESSARINE_BENCH_CACHE:-$root/build/bench-photos}
batch=${TESSARINE_BATCH:-$root/build/tessarine-batch}
work=$(mktemp -d /tmp/tessarine-compare.XXXXXX)
trap 'rm -rf "$work"' EXIT

TW=1024
TH=768
QUALITY=80
PY=/usr/bin/python3  # the system Python, which has python3-pil

# --- tools -------------------------------------------------------------------------------
need_pkgs=()
command -v vipsthumbnail >/dev/null || need_pkgs+=(libvips-tools)
command -v gm >/dev/null || need_pkgs+=(graphicsmagick)
[ -x /usr/bin/convert-im6.q16 ] || need_pkgs+=(imagemagick)
command -v taskset >/dev/null || need_pkgs+=(util-linux)
command -v djpeg >/dev/null || need_pkgs+=(libjpeg-turbo-progs)
[ -x /usr/bin/time ] || need_pkgs+=(time)
"$PY" -c 'import PIL' 2>/dev/null || need_pkgs+=(python3-pil)
if [ ${#need_pkgs[@]} -gt 0 ]; then
    echo "Installing ${need_pkgs[*]}..." >&2
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get install -y --no-install-recommends "${need_pkgs[@]}" >/dev/null
fi
# ImageMagick 6 by its own name: a wrapper of the same name may sit earlier on PATH.
IM=/usr/bin/convert-im6.q16
IDENTIFY=/usr/bin/identify-im6.q16
MOGRIFY=/usr/bin/mogrify-im6.q16

if [ ! -x "$batch" ]; then
    echo "Building tessarine-batch..." >&2
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" --target tessarine-batch >/dev/null
    batch=$root/build/tessarine-batch
fi

# The floor program: libjpeg-turbo's own calls, timed from inside.
cat >"$work/jpeg_floor.c" <<'CEOF'
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <jpeglib.h>

static double seconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

/* argv: target width, target height, quality, result file, photos... */
int main(int argc, char** argv) {
    int tw = atoi(argv[1]), th = atoi(argv[2]), quality = atoi(argv[3]);
    double total = 0;
    int n = 0;
    for (int i = 5; i < argc; ++i, ++n) {
        FILE* f = fopen(argv[i], "rb");
        if (!f) return 1;
        fseek(f, 0, SEEK_END);
        long size = ftell(f);
        fseek(f, 0, SEEK_SET);
        unsigned char* data = malloc(size);
        if (fread(data, 1, size, f) != (size_t)size) return 1;
        fclose(f);

        /* 1. Decode at the largest DCT scale that leaves the target size. */
        double t0 = seconds();
        struct jpeg_decompress_struct d;
        struct jpeg_error_mgr err;
        d.err = jpeg_std_error(&err);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, data, size);
        jpeg_read_header(&d, TRUE);
        int s = 1;
        for (int k = 8; k >= 2; k /= 2) {
            if ((int)d.image_width / k >= tw && (int)d.image_height / k >= th) {
                s = k;
                break;
            }
        }
        d.scale_num = 1;
        d.scale_denom = s;
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        int w = d.output_width, h = d.output_height;
        unsigned char* pix = malloc((size_t)w * h * 3);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = pix + (size_t)d.output_scanline * w * 3;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        double t1 = seconds();

        /* 2. A result of the output size, outside the clock (point sampling). */
        int ow = tw, oh = th;
        if (w >= h) oh = (int)((long)h * tw / w);
        else ow = (int)((long)w * th / h);
        unsigned char* res = malloc((size_t)ow * oh * 3);
        for (int y = 0; y < oh; ++y)
            for (int x = 0; x < ow; ++x)
                for (int c = 0; c < 3; ++c)
                    res[((size_t)y * ow + x) * 3 + c] =
                        pix[((size_t)(y * h / oh) * w + x * w / ow) * 3 + c];

        /* 3. Encode it. */
        double t2 = seconds();
        struct jpeg_compress_struct e;
        e.err = jpeg_std_error(&err);
        jpeg_create_compress(&e);
        unsigned char* out = NULL;
        unsigned long outSize = 0;
        jpeg_mem_dest(&e, &out, &outSize);
        e.image_width = ow;
        e.image_height = oh;
        e.input_components = 3;
        e.in_color_space = JCS_RGB;
        jpeg_set_defaults(&e);
        jpeg_set_quality(&e, quality, TRUE);
        jpeg_start_compress(&e, TRUE);
        while (e.next_scanline < e.image_height) {
            JSAMPROW row = res + (size_t)e.next_scanline * ow * 3;
            jpeg_write_scanlines(&e, &row, 1);
        }
        jpeg_finish_compress(&e);
        jpeg_destroy_compress(&e);
        double t3 = seconds();
        total += (t1 - t0) + (t3 - t2);
        free(out);
        free(res);
        free(pix);
        free(data);
    }
    FILE* r = fopen(argv[4], "w");
    fprintf(r, "%.6f\n", total / n);
    fclose(r);
    return 0;
}
CEOF
cc -O2 -o "$work/jpeg_floor" "$work/jpeg_floor.c" -ljpeg

# --- photos ------------------------------------------------------------------------------
generate_photos() {
    local dest=$1
    mkdir -p "$dest/baseline" "$dest/progressive"
    "$PY" - "$dest" <<'EOF'
import random, sys
from PIL import Image, ImageDraw, ImageFilter
dest = sys.argv[1]
# 12 to 24 megapixels, landscape 4:3 and 3:2, one portrait.
sizes = [(4000, 3000), (4608, 3456), (5184, 3456), (5472, 3648), (3456, 5184), (6000, 4000)]
for i, (w, h) in enumerate(sizes):
    rnd = random.Random(1000 + i)
    # Smooth light and colour, shapes with edges, and sensor-like grain: the content a
    # camera JPEG has, so that the encoders and decoders see realistic coefficients.
    small = Image.new("RGB", (64, 48) if w >= h else (48, 64))
    px = small.load()
    for y in range(small.size[1]):
        for x in range(small.size[0]):
            px[x, y] = (rnd.randrange(40, 220), rnd.randrange(40, 220), rnd.randrange(40, 220))
    img = small.resize((w, h), Image.BICUBIC).filter(ImageFilter.GaussianBlur(w / 200))
    draw = ImageDraw.Draw(img)
    for _ in range(60):
        x0, y0 = rnd.randrange(w), rnd.randrange(h)
        x1, y1 = x0 + rnd.randrange(w // 20, w // 4), y0 + rnd.randrange(h // 20, h // 4)
        fill = (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
        (draw.ellipse if rnd.random() < 0.5 else draw.rectangle)([x0, y0, x1, y1], fill=fill)
    img = img.filter(ImageFilter.GaussianBlur(1.2))
    noise = Image.effect_noise((w, h), 18).convert("RGB")
    img = Image.blend(img, noise, 0.12)
    name = "photo%02d_%dx%d.jpg" % (i + 1, w, h)
    img.save("%s/baseline/%s" % (dest, name), quality=92, subsampling=2)
    img.save("%s/progressive/%s" % (dest, name), quality=92, subsampling=2, progressive=True)
    print("  generated", name, file=sys.stderr)
EOF
    touch "$dest/.complete"
}

if [ $# -ge 1 ]; then
    sets=("$1")
    labels=("photos in $1")
else
    if [ ! -f "$cache/.complete" ]; then
        echo "Generating the photo set in $cache (once)..." >&2
        rm -rf "$cache"
        generate_photos "$cache"
    fi
    sets=("$cache/baseline" "$cache/progressive")
    labels=("baseline JPEGs" "progressive JPEGs")
fi

# --- measuring ---------------------------------------------------------------------------
now() { date +%s.%N; }
peak_kb=0
run_peak() {  # runs a command under GNU time, keeps the highest peak RSS seen
    local log=$work/time.log
    /usr/bin/time -f '%M' -o "$log" "$@" >/dev/null 2>"$work/err.log" || {
        echo "failed: $*" >&2
        cat "$work/err.log" >&2
        return 1
    }
    local kb
    kb=$(tail -n 1 "$log")
    [ "$kb" -gt "$peak_kb" ] && peak_kb=$kb
    return 0
}

# The DCT scale denominator our pipeline (and the floor) uses for a photo.
dct_scale() {
    local w=$1 h=$2 s
    for s in 8 4 2; do
        if [ $((w / s)) -ge $TW ] && [ $((h / s)) -ge $TH ]; then
            echo $s
            return
        fi
    done
    echo 1
}

declare -A T M
tools=(tessarine tessarine-1t vipsthumbnail im-hint im gm pillow floor djpeg)
REPEAT=${TESSARINE_BENCH_REPEAT:-3}

# One pass of each tool over the photos in $photos, results in $out.
pass_tessarine() {
    XDG_CONFIG_HOME=$work/cfg TESSARINE_THREADS=$1 run_peak "$batch" --no-progress \
        --resize ${TW}x${TH} --filter lanczos3 --format jpeg --set JPEGQuality=$QUALITY \
        --set Proportions=1 --set UseOriginal=0 --no-rename --no-watermark -o "$out" "$dir"
}
pass_vipsthumbnail() {
    run_peak vipsthumbnail -s ${TW}x${TH} -o "$out/%s.jpg[Q=$QUALITY]" "${photos[@]}"
}
pass_im_hint() {
    local f
    for f in "${photos[@]}"; do
        run_peak "$IM" -define jpeg:size=$((TW * 2))x$((TH * 2)) "$f" -filter Lanczos \
            -resize ${TW}x${TH} -quality $QUALITY "$out/im-hint.jpg"
    done
}
pass_im() {
    local f
    for f in "${photos[@]}"; do
        run_peak "$IM" "$f" -filter Lanczos -resize ${TW}x${TH} -quality $QUALITY "$out/im.jpg"
    done
}
pass_gm() {
    local f
    for f in "${photos[@]}"; do
        run_peak gm convert "$f" -filter Lanczos -resize ${TW}x${TH} -quality $QUALITY "$out/gm.jpg"
    done
}
pass_pillow() {
    run_peak "$PY" "$work/pillow.py" "$out" "${photos[@]}"
}
pass_djpeg() {
    local f w h s
    for f in "${photos[@]}"; do
        read -r w h <"$work/$(basename "$f").size"
        s=$(dct_scale "$w" "$h")
        run_peak djpeg -scale 1/$s -outfile /dev/null "$f"
        run_peak cjpeg -quality $QUALITY -outfile "$out/floor.jpg" "$work/$(basename "$f").ppm"
    done
}

# measure KEY COMMAND...: the fastest of $REPEAT passes (wall time per photo) and the
# highest peak memory seen; the machine's other work only ever slows a pass down.
measure() {
    local key=$1 best="" t0 t1 t i
    shift
    peak_kb=0
    for ((i = 0; i < REPEAT; i++)); do
        rm -rf "$out"; mkdir -p "$out"
        t0=$(now)
        "$@"
        t1=$(now)
        t=$(echo "($t1 - $t0) / $n" | bc -l)
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    T[$key]=$best
    M[$key]=$peak_kb
}

measure_set() {
    dir=$1
    photos=("$dir"/*.jpg)
    n=${#photos[@]}
    out=$work/out
    [ "$n" -gt 0 ] || { echo "no .jpg photos in $dir" >&2; exit 1; }

    # Outside the clocks: sizes, the largest decoded size, and the result-size images the
    # floor encodes.
    local largest=0 f w h s ow oh decoded
    for f in "${photos[@]}"; do
        read -r w h < <("$IDENTIFY" -ping -format '%w %h\n' "$f")
        echo "$w $h" >"$work/$(basename "$f").size"
        s=$(dct_scale "$w" "$h")
        decoded=$(((w / s) * (h / s) * 3))
        [ $decoded -gt $largest ] && largest=$decoded
        if [ "$w" -ge "$h" ]; then ow=$TW; oh=$((h * TW / w)); else oh=$TH; ow=$((w * TH / h)); fi
        "$IM" "$f" -resize ${ow}x${oh}! "$work/$(basename "$f").ppm"
    done
    LIMIT_KB=$(((2 * largest + 64 * 1024 * 1024) / 1024))
    PHOTOS=$n
    cat >"$work/pillow.py" <<EOF
import sys
from PIL import Image
for i, path in enumerate(sys.argv[2:]):
    im = Image.open(path)
    im.draft("RGB", ($TW, $TH))
    im.thumbnail(($TW, $TH), Image.LANCZOS)
    im.save("%s/%d.jpg" % (sys.argv[1], i), quality=$QUALITY)
EOF

    # tessarine-batch: one run over the folder, as a user would call it.
    measure tessarine pass_tessarine ""
    measure tessarine-1t pass_tessarine 1
    measure vipsthumbnail pass_vipsthumbnail
    measure im-hint pass_im_hint
    measure im pass_im
    measure gm pass_gm
    measure pillow pass_pillow
    # The floor: libjpeg-turbo alone, in one process timed from inside: decode at the DCT
    # scale, encode a result of the output size (made above, outside the clock). The
    # same through djpeg and cjpeg, one process each, is shown beside it.
    local best="" t i
    peak_kb=0
    for ((i = 0; i < REPEAT; i++)); do
        run_peak "$work/jpeg_floor" $TW $TH $QUALITY "$work/floor.txt" "${photos[@]}"
        t=$(cat "$work/floor.txt")
        if [ -z "$best" ] || [ "$(echo "$t < $best" | bc -l)" = 1 ]; then best=$t; fi
    done
    T[floor]=$best
    M[floor]=$peak_kb
    measure djpeg pass_djpeg
}

report_set() {
    local label=$1
    local base=${T[tessarine]}
    echo
    echo "== $label: $PHOTOS photos, fit within ${TW}x${TH}, Lanczos3, JPEG quality $QUALITY"
    printf '%-28s %12s %12s %14s\n' tool "s/photo" "peak MB" "x tessarine"
    local names=("tessarine-batch" "tessarine-batch (1 thread)" "vipsthumbnail" \
        "ImageMagick -define jpeg:size" "ImageMagick convert" "GraphicsMagick gm convert" \
        "Pillow draft + LANCZOS" "floor: libjpeg-turbo calls" "djpeg -scale + cjpeg")
    local i=0 t
    for t in "${tools[@]}"; do
        printf '%-28s %12.3f %12.1f %14.2f\n' "${names[$i]}" "${T[$t]}" \
            "$(echo "${M[$t]} / 1024" | bc -l)" "$(echo "${T[$t]} / $base" | bc -l)"
        i=$((i + 1))
    done
    check() {  # check TEXT CONDITION
        if [ "$(echo "$2" | bc -l)" = 1 ]; then echo "  PASS  $1"; else echo "  FAIL  $1"; fi
    }
    echo "Targets:"
    check "tessarine-batch <= 0.4 x vipsthumbnail" "$base <= 0.4 * ${T[vipsthumbnail]}"
    check "tessarine-batch <= 1.3 x the libjpeg-turbo floor" "$base <= 1.3 * ${T[floor]}"
    check "tessarine-batch >= 4 x faster than ImageMagick without hint" "$base * 4 <= ${T[im]}"
    check "peak memory ${M[tessarine]} kB <= 2 x largest decoded + 64 MB = $LIMIT_KB kB" \
        "${M[tessarine]} <= $LIMIT_KB"
}

# --- several photos at once --------------------------------------------------------------
# The standard job on at least 32 photos: the set's photos repeated under new names (hard
# links, or copies across file systems), so that every tool decodes every one.
make_many() {
    local from=$1 to=$2 k f
    rm -rf "$to"
    mkdir -p "$to"
    local src=("$from"/*.jpg)
    k=0
    while [ $((k * ${#src[@]})) -lt 32 ]; do
        for f in "${src[@]}"; do
            ln "$f" "$to/$k-$(basename "$f")" 2>/dev/null || cp "$f" "$to/$k-$(basename "$f")"
        done
        k=$((k + 1))
    done
}

pass_at_once() {  # pass_at_once PHOTOS-OPTION...: tessarine-batch over $dir
    XDG_CONFIG_HOME=$work/cfg run_peak $pin "$batch" --no-progress "$@" \
        --resize ${TW}x${TH} --filter lanczos3 --format jpeg --set JPEGQuality=$QUALITY \
        --set Proportions=1 --set UseOriginal=0 --no-rename --no-watermark -o "$out" "$dir"
}
pass_xargs_vips() {
    printf '%s\0' "${photos[@]}" >"$work/list0"
    run_peak $pin xargs -0 -n 1 -P "$cores" -a "$work/list0" \
        vipsthumbnail -s ${TW}x${TH} -o "$out/%s.jpg[Q=$QUALITY]"
}
pass_parallel_vips() {
    printf '%s\n' "${photos[@]}" >"$work/list"
    run_peak $pin parallel -j "$cores" -a "$work/list" \
        vipsthumbnail -s ${TW}x${TH} -o "$out/%s.jpg[Q=$QUALITY]" {}
}
pass_mogrify() {
    run_peak $pin "$MOGRIFY" -path "$out" -define jpeg:size=$((TW * 2))x$((TH * 2)) \
        -filter Lanczos -resize ${TW}x${TH} -quality $QUALITY "${photos[@]}"
}

at_once_set() {  # at_once_set FOLDER LABEL PIN...
    local from=$1 label=$2
    shift 2
    pin="$*"
    dir=$work/many-photos
    make_many "$from" "$dir"
    photos=("$dir"/*.jpg)
    n=${#photos[@]}
    out=$work/out
    cores=$($pin nproc)
    measure many pass_at_once
    measure one pass_at_once --photos 1
    measure xargs pass_xargs_vips
    if command -v parallel >/dev/null; then measure parallel pass_parallel_vips; fi
    measure mogrify pass_mogrify
    local budget_kb
    budget_kb=$(awk '/MemAvailable/ { m = $2 / 2; if (m > 4194304) m = 4194304; print int(m) }' /proc/meminfo)
    [ -n "${TESSARINE_MEMORY_MB:-}" ] && budget_kb=$((TESSARINE_MEMORY_MB * 1024))

    echo
    echo "== $label, $cores cores${pin:+ ($pin)}: $n photos, fit within ${TW}x${TH}, Lanczos3, JPEG quality $QUALITY"
    printf '%-40s %10s %10s %12s\n' tool "s/photo" "peak MB" "x N=$cores"
    row() {
        printf '%-40s %10.4f %10.1f %12.2f\n' "$1" "${T[$2]}" "$(echo "${M[$2]} / 1024" | bc -l)" \
            "$(echo "${T[$2]} / ${T[many]}" | bc -l)"
    }
    row "tessarine-batch (N=$cores photos at once)" many
    row "tessarine-batch --photos 1" one
    row "xargs -P $cores vipsthumbnail" xargs
    if command -v parallel >/dev/null; then row "parallel -j $cores vipsthumbnail" parallel; fi
    row "mogrify (its own threads)" mogrify
    local want
    if [ "$cores" -eq 2 ]; then want=1.7; else want=$(echo "m = 0.6 * $cores; if (m > 8) m = 8; m" | bc -l); fi
    local check_t
    check_t() {
        if [ "$(echo "$2" | bc -l)" = 1 ]; then echo "  PASS  $1"; else echo "  FAIL  $1"; fi
    }
    echo "Targets:"
    check_t "$(printf 'N=%d at least %.1f x faster than --photos 1 (%.2f x)' "$cores" "$want" \
        "$(echo "${T[one]} / ${T[many]}" | bc -l)")" "${T[many]} * $want <= ${T[one]}"
    if [ "$cores" -ge 8 ]; then
        check_t "$(printf 'at most 0.5 x xargs -P %d vipsthumbnail (%.2f x)' "$cores" \
            "$(echo "${T[many]} / ${T[xargs]}" | bc -l)")" "${T[many]} <= 0.5 * ${T[xargs]}"
    fi
    check_t "peak memory ${M[many]} kB within the budget of $budget_kb kB" "${M[many]} <= $budget_kb"
}

# --- the newer formats ---------------------------------------------------------------------
# AVIF quality 60 as libavif's quality scale maps it onto the quantizers (our writer's rule).
AVIF_Q=$(((100 - 60) * 63 / 100 + 0))
formats_set() {
    dir=$1
    photos=("$dir"/*.jpg)
    n=${#photos[@]}
    out=$work/out
    local resized=$work/resized
    rm -rf "$resized"; mkdir -p "$resized"
    # The resized pixels the encoders' own tools get, made outside the clocks.
    XDG_CONFIG_HOME=$work/cfg "$batch" --no-progress -q --resize ${TW}x${TH} --filter lanczos3 \
        --format png --set Compression=1 --no-rename --no-watermark -o "$resized" "$dir" >/dev/null
    local pngs=("$resized"/*.png)
    fmt_pass() {  # fmt_pass FORMAT SETTINGS...
        local f=$1
        shift
        local sets=() kv
        for kv in "$@"; do sets+=(--set "$kv"); done
        XDG_CONFIG_HOME=$work/cfg run_peak "$batch" --no-progress --resize ${TW}x${TH} \
            --filter lanczos3 --format "$f" "${sets[@]}" --no-rename --no-watermark -o "$out" "$dir"
    }
    tool_pass() {  # tool_pass EXT COMMAND-TEMPLATE ({} input, @ output)
        local ext=$1 tmpl=$2 p
        for p in "${pngs[@]}"; do
            local cmd=${tmpl//\{\}/$p}
            cmd=${cmd//@/$out/$(basename "$p" .png).$ext}
            run_peak bash -c "$cmd"
        done
    }
    bytes() { du -cb "$out"/* | tail -n 1 | cut -f1; }
    declare -A S
    row_f() {  # row_f KEY LABEL
        printf '%-40s %10.3f %10d\n' "$2" "${T[$1]}" "${S[$1]}"
    }
    measure_f() {  # measure_f KEY COMMAND...
        local key=$1
        shift
        measure "$key" "$@"
        S[$key]=$(bytes)
    }
    measure_f webp fmt_pass webp WebPQuality=80 WebPLossless=0
    measure_f cwebp tool_pass webp "cwebp -quiet -q 80 {} -o @"
    measure_f vips-webp run_peak vipsthumbnail -s ${TW}x${TH} -o "$out/%s.webp[Q=80]" "${photos[@]}"
    measure_f avif fmt_pass avif AVIFQuality=60 AVIFSpeed=6 AVIFChroma=0
    measure_f avifenc tool_pass avif "avifenc -s 6 -y 420 --min $AVIF_Q --max $AVIF_Q --minalpha $AVIF_Q --maxalpha $AVIF_Q {} @"
    measure_f vips-avif run_peak vipsthumbnail -s ${TW}x${TH} -o "$out/%s.avif[Q=60]" "${photos[@]}"
    measure_f jxl fmt_pass jxl JXLQuality=90 JXLEffort=7 JXLLossless=0
    measure_f cjxl tool_pass jxl "cjxl --quiet -q 90 -e 7 {} @"
    measure_f heic fmt_pass heic HEICQuality=80
    measure_f heif-enc tool_pass heic "heif-enc -q 80 {} -o @"
    echo
    echo "== $n photos, fit within ${TW}x${TH}, Lanczos3, into the newer formats"
    printf '%-40s %10s %10s\n' tool "s/photo" "bytes"
    row_f webp "tessarine-batch WebP q80"
    row_f cwebp "cwebp -q 80 (resized PNG in)"
    row_f vips-webp "vipsthumbnail .webp[Q=80]"
    row_f avif "tessarine-batch AVIF q60 speed 6"
    row_f avifenc "avifenc -s 6 --min/--max $AVIF_Q"
    row_f vips-avif "vipsthumbnail .avif[Q=60]"
    row_f jxl "tessarine-batch JPEG XL q90 effort 7"
    row_f cjxl "cjxl -q 90 -e 7"
    row_f heic "tessarine-batch HEIC q80"
    row_f heif-enc "heif-enc -q 80"
    check_f() {
        if [ "$(echo "$2" | bc -l)" = 1 ]; then echo "  PASS  $1"; else echo "  FAIL  $1"; fi
    }
    echo "Targets (time within 1.2 x the library's own tool, size within 3 %):"
    local ours tool
    for pair in webp:cwebp avif:avifenc jxl:cjxl heic:heif-enc; do
        ours=${pair%%:*}
        tool=${pair##*:}
        check_f "$ours time $(printf '%.2f' "$(echo "${T[$ours]} / ${T[$tool]}" | bc -l)") x $tool" \
            "${T[$ours]} <= 1.2 * ${T[$tool]}"
        check_f "$ours size $(printf '%.3f' "$(echo "${S[$ours]} / ${S[$tool]}" | bc -l)") x $tool" \
            "${S[$ours]} <= 1.03 * ${S[$tool]} && ${S[$ours]} >= 0.97 * ${S[$tool]}"
    done

    # Decoding: a 12 MP HEIC (made from the first photo, outside the clock) to the standard
    # JPEG job, against heif-convert and vipsthumbnail's resize of its PNG.
    local heic_dir=$work/heic
    rm -rf "$heic_dir"; mkdir -p "$heic_dir"
    "$IM" "${photos[0]}" -resize 4000x3000! "$work/12mp.png"
    heif-enc -q 80 "$work/12mp.png" -o "$heic_dir/12mp.heic" >/dev/null
    photos=("$heic_dir/12mp.heic")
    n=1
    measure heic-in run_peak env XDG_CONFIG_HOME=$work/cfg "$batch" --no-progress \
        --resize ${TW}x${TH} --filter lanczos3 --format jpeg --set JPEGQuality=$QUALITY \
        --no-rename --no-watermark -o "$out" "$heic_dir"
    heif_convert_resize() {
        run_peak heif-convert "$heic_dir/12mp.heic" "$out/12mp.png"
        run_peak vipsthumbnail -s ${TW}x${TH} -o "$out/%s.jpg[Q=$QUALITY]" "$out/12mp.png"
    }
    measure heic-tool heif_convert_resize
    echo
    echo "== a 12 MP HEIC to the standard job"
    printf '%-40s %10.3f s\n' "tessarine-batch" "${T[heic-in]}"
    printf '%-40s %10.3f s\n' "heif-convert + vipsthumbnail" "${T[heic-tool]}"
}
if [ "$only_formats" = 1 ]; then
    formats_set "${sets[0]}"
    exit 0
fi

echo "CPU: $(nproc) cores; $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "Load average before the runs: $(cut -d" " -f1-3 /proc/loadavg) (other work on the machine slows every tool)"
if [ "$only_at_once" = 0 ]; then
    for i in "${!sets[@]}"; do
        measure_set "${sets[$i]}"
        report_set "${labels[$i]}"
    done
fi
for i in "${!sets[@]}"; do
    at_once_set "${sets[$i]}" "${labels[$i]}"
    at_once_set "${sets[$i]}" "${labels[$i]}" taskset -c 0,1
done
[ "$only_at_once" = 1 ] && exit 0

# --- intake of 10,000 files --------------------------------------------------------------
echo
echo "== intake of 10,000 JPEG files (header probe only)"
many=$work/many
mkdir -p "$many"
"$IM" -size 64x48 gradient:red-blue -quality 90 "$many/seed.jpg"
for i in $(seq -w 1 10000); do ln "$many/seed.jpg" "$many/img$i.jpg"; done
rm "$many/seed.jpg"
# The job cannot start (the output folder is a file), so only the intake runs: the
# command stops right after it, at the folder check.
touch "$work/not-a-folder"
t0=$(now)
XDG_CONFIG_HOME=$work/cfg "$batch" --no-progress -q -o "$work/not-a-folder" "$many" >/dev/null || true
t1=$(now)
ti=$(echo "$t1 - $t0" | bc -l)
t0=$(now)
(cd "$many" && "$IDENTIFY" -ping -format '%w %h\n' ./*.jpg >/dev/null)
t1=$(now)
tp=$(echo "$t1 - $t0" | bc -l)
printf '%-28s %10.3f s\n' "tessarine-batch intake" "$ti" "identify -ping" "$tp"
printf '%-28s %10.2f\n' "identify / tessarine" "$(echo "$tp / $ti" | bc -l)"
