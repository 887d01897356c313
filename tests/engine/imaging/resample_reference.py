#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reference values for the resampling tests, written independently of the C++ code
from the written rules of each method, straight per destination pixel and without any
of the engine's shortcuts. Run it and paste its output into test_resample.cpp when a
fixture changes:

    python3 tests/engine/imaging/resample_reference.py

Images are lists of rows of pixels; a pixel is a tuple of channel values.
"""
import math

# --- two-pass kernel filters


def sinc(x):
    if x == 0.0:
        return 1.0
    return math.sin(math.pi * x) / (math.pi * x)


def k_tent(x):
    a = abs(x)
    return 1.0 - a if a < 1.0 else 0.0


def k_hermite(x):
    a = abs(x)
    return (2.0 * a - 3.0) * a * a + 1.0 if a < 1.0 else 0.0


def k_bell(x):
    a = abs(x)
    if a < 0.5:
        return 0.75 - a * a
    if a < 1.5:
        return 0.5 * (a - 1.5) * (a - 1.5)
    return 0.0


def k_bspline(x):
    a = abs(x)
    if a < 1.0:
        return a * a * a / 2.0 - a * a + 2.0 / 3.0
    if a < 2.0:
        return (2.0 - a) * (2.0 - a) * (2.0 - a) / 6.0
    return 0.0


def k_lanczos3(x):
    return sinc(x) * sinc(x / 3.0) if abs(x) < 3.0 else 0.0


def k_mitchell(x):
    a = abs(x)
    if a < 1.0:
        return (7.0 * a * a * a - 12.0 * a * a + 16.0 / 3.0) / 6.0
    if a < 2.0:
        return (-7.0 / 3.0 * a * a * a + 12.0 * a * a - 20.0 * a + 32.0 / 3.0) / 6.0
    return 0.0


def k_nearest(x):
    return 1.0 if -0.5 < x <= 0.5 else 0.0


KERNELS = {
    "rfTriangle": (k_tent, 1.0),
    "rfHermite": (k_hermite, 1.0),
    "rfBell": (k_bell, 1.5),
    "rfBSpline": (k_bspline, 2.0),
    "rfLanczos3": (k_lanczos3, 3.0),
    "rfMitchell": (k_mitchell, 2.0),
    "rfNearest": (k_nearest, 1.0),
    "rfLinear": (k_tent, 1.0),
}


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def clamp(v, lo=0, hi=255):
    return lo if v < lo else hi if v > hi else v


def kernel_line(line, n2, kernel):
    """One pass over a line of pixels (tuples)."""
    K, support = kernel
    n = len(line)
    s = n2 / n if (n == 1 or n2 == 1) else (n2 - 1) / (n - 1)
    out = []
    for i in range(n2):
        c = i / s
        r = support if s >= 1 else support / s
        taps = []
        # Reducing by more than about 512 rounds every weight to 0; the engine then takes
        # the weights without the factor s rather than giving a black pixel.
        for scale in ((256 * s,) if s < 1 else ()) + (256,):
            for j in range(math.floor(c - r), math.ceil(c + r) + 1):
                if s >= 1:
                    w = round(K(c - j) * 256)  # round(): halves to even
                else:
                    w = round(K((c - j) * s) * scale)
                if w == 0:
                    continue
                # Mirrored by the index itself (either rule, never both), then clamped.
                m = -j if j < 0 else (2 * n - 1 - j if j >= n else j)
                taps.append((clamp(m, 0, n - 1), w))
            if taps or s >= 1:
                break
        wsum = sum(w for _, w in taps)
        px = []
        for ch in range(len(line[0])):
            total = sum(w * line[m][ch] for m, w in taps)
            if wsum == 0:
                px.append(min((total & 0xFFFFFFFF) // 256, 255))
            else:
                px.append(clamp(trunc_div(total, wsum)))
        out.append(tuple(px))
    return out


def kernel_resample(img, w2, h2, kernel):
    rows = [kernel_line(row, w2, kernel) for row in img]
    cols = [kernel_line([rows[y][x] for y in range(len(rows))], h2, kernel) for x in range(w2)]
    return [[cols[x][y] for x in range(w2)] for y in range(h2)]


# --- fast linear


def fast_line(line, n2, horizontal):
    n = len(line)
    s = n2 / n
    out = []
    for i in range(n2):
        if s > 1:
            p = i / s
            j = int(p)
            f = int((p - j) * 131072)
            a, b = line[j], line[min(j + 1, n - 1)]
            out.append(tuple(a[c] + trunc_div((b[c] - a[c]) * f, 131072) for c in range(len(a))))
        else:
            first = int(i / s)
            end = min(i + 1, n2 - 1) / s
            if horizontal:
                end += 1e-10
            last = min(int(end), n - 1)
            box = line[first:last + 1]
            out.append(tuple(sum(p[c] for p in box) // len(box) for c in range(len(box[0]))))
    return out


def fast_linear(img, w2, h2):
    h, w = len(img), len(img[0])
    if w2 == w and h2 == h:
        return [list(r) for r in img]
    rows = [fast_line(row, w2, True) for row in img]
    cols = [fast_line([rows[y][x] for y in range(h)], h2, False) for x in range(w2)]
    return [[cols[x][y] for x in range(w2)] for y in range(h2)]


# --- area coverage


def pieces(n, n2, i):
    """Pieces (pixel, width, t) of destination index i along one axis."""
    g = n / n2
    a0, a1 = i * g, (i + 1) * g
    pos, out = a0, []
    while True:
        p = min(max(math.floor(pos), 0), n - 1)
        border = p + 1.0
        if border < a1 - 1e-4 and p < n - 1:
            out.append((p, border - pos, 1.0))
            pos = border
            continue
        if border <= a1 + 1e-4:  # within 1e-4 of the end (or past it at the last pixel)
            out.append((p, max(border - pos, 0.0), 1.0))
        else:
            out.append((p, a1 - pos, a1 - p))
        return out


def cubic(d):
    a = abs(d)
    if a <= 1.0:
        return a * a * a - 2.0 * a * a + 1.0
    if a <= 2.0:
        return -a * a * a + 5.0 * a * a - 8.0 * a + 4.0
    return 0.0


def interp(get, p, t, n, bicubic):
    """Interpolation at fraction t of pixel p; get(i) gives the value of pixel i."""
    if not bicubic:
        return (1.0 - t) * get(p) + t * get(min(p + 1, n - 1))
    v = cubic(t + 1.0) * get(max(p - 1, 0)) + cubic(t) * get(p)
    v = (v + cubic(1.0 - t) * get(min(p + 1, n - 1))) + cubic(2.0 - t) * get(min(p + 2, n - 1))
    return clamp(v, 0.0, 255.0)


def ordered_sum(terms):
    """The engine's fixed order: (first + last) + (middle ones left to right)."""
    s = terms[0]
    if len(terms) >= 2:
        s = s + terms[-1]
    mid = 0.0
    for t in terms[1:-1]:
        mid = mid + t
    return s + mid


def area(img, w2, h2, bicubic):
    h, w = len(img), len(img[0])
    g, k = w / w2, h / h2
    genl, kenl = g < 1, k < 1
    out = []
    for y in range(h2):
        row = []
        for x in range(w2):
            px = []
            for ch in range(len(img[0][0])):

                def hval(r, p, t):
                    if not genl:
                        return float(img[r][p][ch])
                    v = interp(lambda i: img[r][i][ch], p, t, w, bicubic)
                    if bicubic and kenl:
                        v = float(round(v))  # rows rounded first when both axes enlarge
                    return v

                def xsum(r):
                    return ordered_sum([wx * hval(r, pxi, tx) for (pxi, wx, tx) in pieces(w, w2, x)])

                ysums = []
                for (py, wy, ty) in pieces(h, h2, y):
                    if kenl and not bicubic:
                        # No clamp in the linear case: the engine sums each row over its x
                        # pieces first and interpolates those sums.
                        inner = interp(xsum, py, ty, h, False)
                    else:
                        xterms = []
                        for (pxi, wx, tx) in pieces(w, w2, x):
                            if kenl:
                                v = interp(lambda r: hval(r, pxi, tx), py, ty, h, bicubic)
                            else:
                                v = hval(py, pxi, tx)
                            xterms.append(wx * v)
                        inner = ordered_sum(xterms)
                    ysums.append(wy * inner)
                v = round(ordered_sum(ysums) / (g * k))
                px.append(clamp(v))
            row.append(tuple(px))
        out.append(row)
    return out


# --- output


def flat(img):
    return [c for row in img for p in row for c in p]


def emit(name, values):
    print("    {\"%s\", {%s}}," % (name, ", ".join(str(v) for v in values)))


ROW = [[(10, 0, 255), (200, 0, 128), (50, 255, 0), (255, 255, 64)]]
GREY = [[(12,), (240,), (90,), (30,)],
        [(200,), (0,), (255,), (128,)],
        [(64,), (180,), (7,), (222,)]]

if __name__ == "__main__":
    print("// 4 x 1 RGB row to 3 x 1 and 7 x 1")
    for name, kernel in KERNELS.items():
        for n2 in (3, 7):
            emit("%s/%d" % (name, n2), flat(kernel_resample(ROW, n2, 1, kernel)))
    for n2 in (3, 7):
        emit("rfFastLinear/%d" % n2, flat(fast_linear(ROW, n2, 1)))
        emit("rfBilinear/%d" % n2, flat(area(ROW, n2, 1, False)))
        emit("rfBicubic/%d" % n2, flat(area(ROW, n2, 1, True)))
    print("// 4 x 3 grey to 6 x 5, 3 x 2 and 7 x 2")
    for (w2, h2) in ((6, 5), (3, 2), (7, 2)):
        emit("rfLanczos3/%dx%d" % (w2, h2), flat(kernel_resample(GREY, w2, h2, KERNELS["rfLanczos3"])))
        emit("rfMitchell/%dx%d" % (w2, h2), flat(kernel_resample(GREY, w2, h2, KERNELS["rfMitchell"])))
        emit("rfFastLinear/%dx%d" % (w2, h2), flat(fast_linear(GREY, w2, h2)))
        emit("rfBilinear/%dx%d" % (w2, h2), flat(area(GREY, w2, h2, False)))
        emit("rfBicubic/%dx%d" % (w2, h2), flat(area(GREY, w2, h2, True)))
