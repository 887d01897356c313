// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/writer_support.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/reduce_colors.h"

namespace tess {

// Supplies steps that image writers share: turning pixels into RGB rows or palette indices,
// testing colours and alpha, converting densities, choosing an ICC profile, and reporting progress
// and file errors. The pixel functions branch on the image's form, since a row holds bits,
// indices, grey bytes or RGB triples. RowToRgb needs room for three bytes per pixel of the width.
// Apart from RowProgress, which remembers the last percentage, and the helpers that act on a
// SafeFile's stream, the functions keep no state between calls.
void RowToRgb(const Image& image, int y, std::uint8_t* rgb) {
    const std::uint8_t* p = image.row(y);
    const int w = image.width();
    switch (image.form()) {
        case PixelForm::Rgb24:
            std::memcpy(rgb, p, static_cast<std::size_t>(w) * 3);
            return;
        case PixelForm::Grey8:
            for (int x = 0; x < w; ++x) rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = p[x];
            return;
        case PixelForm::Bilevel:
            for (int x = 0; x < w; ++x) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 5. A
                // set bit becomes 255.
                const std::uint8_t v = ((p[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                rgb[3 * x] = rgb[3 * x + 1] = rgb[3 * x + 2] = v;
            }
            return;
        case PixelForm::Palette: {
            const auto& pal = image.palette();
            for (int x = 0; x < w; ++x) {
                // An index beyond the palette gets a default Rgb instead of reading outside the
                // vector.
                const Rgb c = p[x] < pal.size() ? pal[p[x]] : Rgb{};
                rgb[3 * x] = c.r;
                rgb[3 * x + 1] = c.g;
                rgb[3 * x + 2] = c.b;
            }
            return;
        }
    }
}

// True for any alpha below 255, so a fully transparent pixel counts too; HasGradedAlpha leaves out
// 0.
bool HasPartialAlpha(const Image& image) {
    if (!image.hasAlpha()) return false;
    for (std::uint8_t a : image.alpha()) {
        if (a != 255) return true;
    }
    return false;
}

// Tests the entries that pixels refer to, each index once, and stops at the first that fails. Rows
// must hold one index byte per pixel. An image without pixels gives true.
bool EveryUsedEntry(const Image& image, const std::function<bool(Rgb)>& holds) {
    const auto& pal = image.palette();
    std::array<bool, 256> seen{};
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* p = image.row(y);
        for (int x = 0; x < image.width(); ++x) {
            if (seen[p[x]]) continue;
            seen[p[x]] = true;
            if (!holds(p[x] < pal.size() ? pal[p[x]] : Rgb{})) return false;
        }
    }
    return true;
}

bool IsGreyImage(const Image& image) {
    switch (image.form()) {
        case PixelForm::Grey8:
        case PixelForm::Bilevel:
            return true;
        case PixelForm::Palette:
            // An unused coloured entry does not stop a palette image from counting as grey.
            return EveryUsedEntry(image, [](Rgb c) { return c.r == c.g && c.g == c.b; });
        case PixelForm::Rgb24:
            for (int y = 0; y < image.height(); ++y) {
                const std::uint8_t* p = image.row(y);
                for (int x = 0; x < image.width(); ++x, p += 3) {
                    if (p[0] != p[1] || p[1] != p[2]) return false;
                }
            }
            return true;
    }
    return false;
}

// Compares squared RGB distances over the first count entries. On a tie the lower index wins, as
// only a smaller distance replaces the best. For (100,100,100), the entry (90,100,100) at distance
// 100 beats (100,100,120) at 400. An empty palette gives 0.
int NearestIndex(const std::vector<Rgb>& palette, int count, Rgb c) {
    count = std::min(count, static_cast<int>(palette.size()));
    int best = 0;
    long bestDistance = LONG_MAX;
    for (int i = 0; i < count; ++i) {
        const long dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
        const long d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0) break;
        }
    }
    return best;
}

// Maps each possible index byte to one below count. Indices already below it stay, which presumes
// that the given palette begins with the image's own entries; the others go to the nearest kept
// colour. With count 16, index 5 stays 5 and index 200 is looked up.
std::array<std::uint8_t, 256> IndexMap(const Image& image, const std::vector<Rgb>& palette,
                                       int count) {
    std::array<std::uint8_t, 256> map{};
    // At least 1, so index 0 maps to itself even when the palette is empty.
    count = std::clamp(std::min(count, static_cast<int>(palette.size())), 1, 256);
    for (int i = 0; i < 256; ++i) {
        if (i < count) {
            map[i] = static_cast<std::uint8_t>(i);
        } else {
            const auto& own = image.palette();
            const Rgb c = i < static_cast<int>(own.size()) ? own[i] : Rgb{};
            map[i] = static_cast<std::uint8_t>(NearestIndex(palette, count, c));
        }
    }
    return map;
}

std::int32_t PixelsPerMetre(double dpi) {
    // 300 dpi gives 11811.02, rounded to 11811; 72 dpi gives 2835.
    const double ppm = std::round(dpi / 2.54 * 100.0);
    // Written as a negated range test so that NaN, which fails every comparison, also yields 0.
    // The cast below is undefined for values out of range.
    if (!(ppm > -2147483648.0 && ppm < 2147483647.0)) return 0;
    return static_cast<std::int32_t>(ppm);
}

// Keeps dots per inch unless only the values per centimetre are whole; the last field is then
// true. 299.72 dpi becomes 118 per centimetre, while 254 dpi, whole in both units, stays in
// inches.
Density DensityOf(double dpiX, double dpiY) {
    // The tolerance absorbs the rounding error of dividing by 2.54.
    auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
    Density d{dpiX, dpiY, false};
    const double cx = dpiX / 2.54, cy = dpiY / 2.54;
    if (dpiX > 0 && dpiY > 0 && whole(cx) && whole(cy) && !(whole(dpiX) && whole(dpiY))) {
        d = Density{std::round(cx), std::round(cy), true};
    }
    return d;
}

// Holds in either order, and also when both colours are the same black or white.
bool BlackAndWhitePair(Rgb first, Rgb second) {
    auto blackOrWhite = [](Rgb c) { return c == Rgb{0, 0, 0} || c == Rgb{255, 255, 255}; };
    return blackOrWhite(first) && blackOrWhite(second);
}

// Gives one index byte per pixel, 0 or 1, and a palette of exactly two entries. There is no result
// for a bilevel or empty image, for a third colour, or when both entries are black or white.
std::optional<TwoColours> TwoColourPalette(const Image& image) {
    if (image.form() == PixelForm::Bilevel || image.empty()) return std::nullopt;
    TwoColours out;
    const int w = image.width();
    const auto n = static_cast<std::size_t>(w) * static_cast<std::size_t>(image.height());
    out.indices.resize(n);
    if (image.form() == PixelForm::Palette && image.palette().size() <= 2) {
        out.palette = image.palette();
        // A single entry is doubled so that the palette still has two.
        out.palette.resize(2, out.palette.empty() ? Rgb{} : out.palette.back());
        for (int y = 0; y < image.height(); ++y) {
            const std::uint8_t* p = image.row(y);
            for (int x = 0; x < w; ++x)
                out.indices[static_cast<std::size_t>(y) * w + x] = p[x] < 2 ? p[x] : 0;
        }
    } else {
        std::vector<Rgb> seen;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < w; ++x) {
                const Rgb c = image.pixel(x, y);
                auto it = std::find(seen.begin(), seen.end(), c);
                if (it == seen.end()) {
                    // The third distinct colour ends the scan early.
                    if (seen.size() == 2) return std::nullopt;
                    seen.push_back(c);
                    it = seen.end() - 1;
                }
                out.indices[static_cast<std::size_t>(y) * w + x] =
                    static_cast<std::uint8_t>(it - seen.begin());
            }
        }
        if (seen.size() == 1) seen.push_back(seen[0]);
        out.palette = seen;
        // Indices follow the order in which colours were first met; this puts the darker one at 0.
        // Swapping the entries requires flipping every index too, or the colours would trade
        // places. A palette taken over from the image above keeps its order.
        if (Brightness(seen[1]) < Brightness(seen[0])) {
            std::swap(out.palette[0], out.palette[1]);
            for (std::uint8_t& i : out.indices) i ^= 1;
        }
    }
    if (BlackAndWhitePair(out.palette[0], out.palette[1])) return std::nullopt;
    return out;
}

// Each pixel takes the nearest entry, without dithering. The index is stored in a byte, so the
// palette may have at most 256 entries.
Image ToPalette(const Image& image, const std::vector<Rgb>& palette) {
    Image out(image.width(), image.height(), PixelForm::Palette);
    out.palette() = palette;
    const int count = static_cast<int>(palette.size());
    for (int y = 0; y < image.height(); ++y) {
        std::uint8_t* row = out.row(y);
        for (int x = 0; x < image.width(); ++x)
            row[x] = static_cast<std::uint8_t>(NearestIndex(palette, count, image.pixel(x, y)));
    }
    if (image.hasAlpha()) {
        out.addAlpha();
        out.alpha() = image.alpha();
        out.setAlphaFull(image.alphaFull());
    }
    return out;
}

// Looks for values strictly between 0 and 255, which an on-or-off mask cannot express. An empty
// alpha plane gives false.
bool HasGradedAlpha(const Image& image) {
    return std::any_of(image.alpha().begin(), image.alpha().end(),
                       [](std::uint8_t a) { return a != 0 && a != 255; });
}

namespace {

// The header is 128 bytes: its first word is the profile's size, bytes 16-19 its colour
// space, bytes 36-39 the signature "acsp"; a tag count follows.
bool IsIccProfile(const std::vector<std::uint8_t>& profile) {
    // 128 header bytes and the 4 of the tag count.
    if (profile.size() < 132) return false;
    // The size is big-endian and must match exactly: 00 00 0C 48 means 3144 bytes, so a cut or
    // padded profile is refused.
    const std::uint32_t size = (std::uint32_t{profile[0]} << 24) |
                               (std::uint32_t{profile[1]} << 16) |
                               (std::uint32_t{profile[2]} << 8) | profile[3];
    return size == profile.size() && std::memcmp(profile.data() + 36, "acsp", 4) == 0;
}

// Reads bytes 16 to 19 without a length check, so IsIccProfile must have passed first. Any space
// but Grey and Rgb is compared with CMYK.
bool IccSpaceIs(const std::vector<std::uint8_t>& profile, IccSpace space) {
    const char* want = space == IccSpace::Grey ? "GRAY" : space == IccSpace::Rgb ? "RGB " : "CMYK";
    return std::memcmp(profile.data() + 16, want, 4) == 0;
}

}  // namespace

bool IccProfileFits(const std::vector<std::uint8_t>& profile, IccSpace space) {
    return IsIccProfile(profile) && IccSpaceIs(profile, space);
}

// Not the opposite of IccProfileFits: for a malformed profile both return false.
bool IccProfileOfOtherSpace(const std::vector<std::uint8_t>& profile, IccSpace space) {
    return IsIccProfile(profile) && !IccSpaceIs(profile, space);
}

// Joins a profile split over several APP2 markers, which may come in any order: parts 2, 1 and 3
// of 3 are put into slots 1, 0 and 2 and then appended from slot 0. Contradictory, repeated or
// missing parts give an empty result, never a partial profile.
std::vector<std::uint8_t> IccFromJpegMarkers(const std::vector<JpegMarker>& markers) {
    static constexpr char kSig[] = "ICC_PROFILE";   // with its NUL: 12 bytes
    constexpr std::size_t kHead = sizeof kSig + 2;  // then sequence number and count
    std::vector<const JpegMarker*> chunks;
    int count = 0;
    for (const JpegMarker& m : markers) {
        // kHead is 14, so a marker with no profile bytes after its head is passed over; its slot
        // then stays empty.
        if (m.code != 0xE2 || m.data.size() <= kHead ||
            std::memcmp(m.data.data(), kSig, sizeof kSig) != 0)
            continue;
        const int seq = m.data[sizeof kSig];
        const int total = m.data[sizeof kSig + 1];
        if (seq < 1 || total < 1 || seq > total || (count && total != count)) return {};
        count = total;
        chunks.resize(static_cast<std::size_t>(count), nullptr);
        if (chunks[static_cast<std::size_t>(seq - 1)]) return {};
        // Points into markers, which is not changed during the call, so the parts are copied only
        // once, below.
        chunks[static_cast<std::size_t>(seq - 1)] = &m;
    }
    std::vector<std::uint8_t> profile;
    for (const JpegMarker* m : chunks) {
        if (!m) return {};
        profile.insert(profile.end(), m->data.begin() + kHead, m->data.end());
    }
    return profile;
}

std::vector<std::uint8_t> SourceIccProfile(const WriterParams& params) {
    // The JPEG markers are consulted only when no profile was stored directly.
    return params.IccProfile.empty() ? IccFromJpegMarkers(params.JpegMarkers) : params.IccProfile;
}

RowProgress::RowProgress(EngineControl& control, long long totalUnits)
    : m_control(control), m_total(totalUnits > 0 ? totalUnits : 1) {}

// Takes the units finished so far, not those since the last call. Each call checks for an abort,
// but a report goes out only when the percentage changes: of 400 units, 4 to 7 all give 1.
void RowProgress::done(long long unitsDone) {
    if (m_control.aborted()) throw EngineAborted();
    const int percent = static_cast<int>(unitsDone * 100 / m_total);
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        m_control.report(percent);
    }
}

namespace {

// The caller passes errno by value, before building the message can change it.
[[noreturn]] void FailTemporaryWrite(const SafeFile& file, int err) {
    throw EngineError("Cannot write the temporary file " + file.tempPath() + ": " +
                      SystemErrorText(err));
}

}  // namespace

void ThrowIfStreamFailed(SafeFile& file, const std::string& path, int err) {
    if (!std::ferror(file.stream())) return;
    // The stream's error flag can outlast errno, so with no code left a general I/O error is
    // named.
    throw EngineError("Cannot write " + path + ": " + SystemErrorText(err != 0 ? err : EIO));
}

std::int64_t FilePosition(SafeFile& file) {
    const auto pos = ::ftello(file.stream());
    if (pos < 0) FailTemporaryWrite(file, errno);
    return pos;
}

// Overwrites bytes at an earlier position, for values known only after later data was written,
// then returns to the end so that the next write appends.
void PatchFile(SafeFile& file, std::int64_t position, const std::vector<std::uint8_t>& bytes) {
    std::FILE* s = file.stream();
    if (::fseeko(s, static_cast<off_t>(position), SEEK_SET) != 0) {
        FailTemporaryWrite(file, errno);
    }
    file.write(bytes.data(), bytes.size());
    if (::fseeko(s, 0, SEEK_END) != 0) {
        FailTemporaryWrite(file, errno);
    }
}

}  // namespace tess
