#include "engine/codecs/exif.h"

#include <climits>
#include <cstring>

#include "engine/codecs/reader_private.h"

namespace tess {

namespace {

constexpr int kMaxEntriesPerIfd = 1000;
constexpr std::size_t kMaxTextBytes = 64 * 1024;

class TiffView {
  public:
    TiffView(const std::uint8_t* d, std::size_t n, bool little) : m_d(d), m_n(n), m_le(little) {}
    bool has(std::uint64_t off, std::uint64_t len) const { return off <= m_n && len <= m_n - off; }
    std::uint16_t u16(std::size_t off) const {
        return m_le ? detail::Le16(m_d + off) : detail::Be16(m_d + off);
    }
    std::uint32_t u32(std::size_t off) const {
        return m_le ? detail::Le32(m_d + off) : detail::Be32(m_d + off);
    }
    const std::uint8_t* at(std::size_t off) const { return m_d + off; }

  private:
    const std::uint8_t* m_d;
    std::size_t m_n;
    bool m_le;
};

struct Entry {
    std::uint16_t tag = 0, type = 0;
    std::uint32_t count = 0;
    std::size_t valueOffset = 0;  // where the value bytes are, already checked
    bool valid = false;
};

std::size_t TypeSize(std::uint16_t type) {
    switch (type) {
        case 1:
        case 2:
        case 6:
        case 7:
            return 1;  // BYTE ASCII SBYTE UNDEFINED
        case 3:
        case 8:
            return 2;  // SHORT SSHORT
        case 4:
        case 9:
        case 11:
            return 4;  // LONG SLONG FLOAT
        case 5:
        case 10:
        case 12:
            return 8;  // RATIONAL SRATIONAL DOUBLE
        default:
            return 0;
    }
}

Entry ReadEntry(const TiffView& v, std::size_t off) {
    Entry e;
    e.tag = v.u16(off);
    e.type = v.u16(off + 2);
    e.count = v.u32(off + 4);
    const std::size_t unit = TypeSize(e.type);
    if (unit == 0) return e;
    const std::uint64_t bytes = static_cast<std::uint64_t>(unit) * e.count;
    const std::size_t where = bytes <= 4 ? off + 8 : v.u32(off + 8);
    if (!v.has(where, bytes)) return e;
    e.valueOffset = where;
    e.valid = true;
    return e;
}

std::string Text(const TiffView& v, const Entry& e) {
    if (e.type != 2 && e.type != 7 && e.type != 1) return {};
    std::size_t n = e.count < kMaxTextBytes ? e.count : kMaxTextBytes;
    const char* p = reinterpret_cast<const char*>(v.at(e.valueOffset));
    n = strnlen(p, n);
    // Trailing blanks are padding in many cameras' fixed-size fields.
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(p, n);
}

// A field's number as an int when it is a whole number in [lo, hi], else fallback: a
// hostile file's 4294967295 or 1e-9 must neither overflow the conversion nor reach a
// caller that trusts the field's range (an orientation of 9 rotates nothing).
int WholeIn(double value, int lo, int hi, int fallback) {
    if (!(value >= lo && value <= hi) || value != static_cast<double>(static_cast<int>(value))) {
        return fallback;
    }
    return static_cast<int>(value);
}

double Number(const TiffView& v, const Entry& e) {
    if (e.count < 1) return 0;
    const std::size_t o = e.valueOffset;
    switch (e.type) {
        case 1:
            return *v.at(o);
        case 3:
            return v.u16(o);
        case 4:
            return v.u32(o);
        case 8:
            return static_cast<std::int16_t>(v.u16(o));
        case 9:
            return static_cast<std::int32_t>(v.u32(o));
        case 5: {
            const std::uint32_t den = v.u32(o + 4);
            return den ? static_cast<double>(v.u32(o)) / den : 0;
        }
        case 10: {
            const auto den = static_cast<std::int32_t>(v.u32(o + 4));
            return den ? static_cast<double>(static_cast<std::int32_t>(v.u32(o))) / den : 0;
        }
        default:
            return 0;
    }
}

// Calls f(entry) for each readable entry of the IFD at off.
template <typename F>
void ForEachEntry(const TiffView& v, std::size_t off, F f) {
    if (!v.has(off, 2)) return;
    int count = v.u16(off);
    if (count > kMaxEntriesPerIfd) count = kMaxEntriesPerIfd;
    for (int i = 0; i < count; ++i) {
        const std::size_t eo = off + 2 + 12 * static_cast<std::size_t>(i);
        if (!v.has(eo, 12)) return;
        const Entry e = ReadEntry(v, eo);
        if (e.valid) f(e);
    }
}

// False unless data starts with a TIFF header; little tells its byte order.
bool readByteOrder(const std::uint8_t* data, std::size_t size, bool& little) {
    if (!data || size < 8) return false;
    if (std::memcmp(data, "II*\0", 4) == 0) {
        little = true;
        return true;
    }
    if (std::memcmp(data, "MM\0*", 4) == 0) {
        little = false;
        return true;
    }
    return false;
}

// Writes single SHORT or LONG values into the entries of one block, in its byte order.
class TiffPatcher {
  public:
    TiffPatcher(std::uint8_t* d, std::size_t n, bool little)
        : m_d(d), m_view(d, n, little), m_le(little) {}
    // Sets the entry (whose value sits in its own field) to value; false when it cannot
    // hold one number or already holds this one.
    bool set(const Entry& e, std::uint32_t value) {
        if (e.count != 1 || (e.type != 3 && e.type != 4)) return false;
        const std::size_t entry = e.valueOffset - 8;  // a single SHORT or LONG sits in it
        const std::uint32_t old =
            e.type == 3 ? m_view.u16(e.valueOffset) : m_view.u32(e.valueOffset);
        if (old == value) return false;
        if (e.type == 3 && value <= 0xFFFF) {
            put(e.valueOffset, value, 2);
        } else {
            put(entry + 2, 4, 2);  // LONG
            put(e.valueOffset, value, 4);
        }
        return true;
    }

  private:
    void put(std::size_t off, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = m_le ? 8 * i : 8 * (bytes - 1 - i);
            m_d[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
        }
    }
    std::uint8_t* m_d;
    TiffView m_view;
    bool m_le;
};

}  // namespace

int ExifOrientation(const std::vector<std::uint8_t>& exif) {
    ExifSummary summary;
    if (!ParseExif(exif.data(), exif.size(), summary)) return 1;
    return summary.orientation >= 1 && summary.orientation <= 8 ? summary.orientation : 1;
}

bool RewriteExif(std::vector<std::uint8_t>& exif, const ExifRewrite& rewrite) {
    bool little = false;
    if (!readByteOrder(exif.data(), exif.size(), little)) return false;
    const TiffView v(exif.data(), exif.size(), little);
    TiffPatcher patch(exif.data(), exif.size(), little);
    const bool sized = rewrite.widthPx > 0 && rewrite.heightPx > 0;
    const auto width = static_cast<std::uint32_t>(rewrite.widthPx);
    const auto height = static_cast<std::uint32_t>(rewrite.heightPx);
    bool changed = false;
    std::size_t exifIfd = 0;
    ForEachEntry(v, v.u32(4), [&](const Entry& e) {
        if (e.tag == 0x0112 && rewrite.upright) changed |= patch.set(e, 1);
        if (e.tag == 0x0100 && sized) changed |= patch.set(e, width);
        if (e.tag == 0x0101 && sized) changed |= patch.set(e, height);
        if (e.tag == 0x8769) exifIfd = static_cast<std::size_t>(Number(v, e));
    });
    if (exifIfd != 0 && sized) {
        ForEachEntry(v, exifIfd, [&](const Entry& e) {
            if (e.tag == 0xA002) changed |= patch.set(e, width);
            if (e.tag == 0xA003) changed |= patch.set(e, height);
        });
    }
    return changed;
}

bool ParseExif(const std::uint8_t* data, std::size_t size, ExifSummary& out) {
    bool little = false;
    if (!readByteOrder(data, size, little)) return false;
    const TiffView v(data, size, little);
    std::size_t exifIfd = 0;
    ForEachEntry(v, v.u32(4), [&](const Entry& e) {
        switch (e.tag) {
            case 0x010D:
                out.documentName = Text(v, e);
                break;
            case 0x010E:
                out.imageDescription = Text(v, e);
                break;
            case 0x010F:
                out.make = Text(v, e);
                break;
            case 0x0110:
                out.model = Text(v, e);
                break;
            case 0x0112:
                out.orientation = WholeIn(Number(v, e), 1, 8, 0);
                break;
            case 0x011A:
                out.xResolution = Number(v, e);
                break;
            case 0x011B:
                out.yResolution = Number(v, e);
                break;
            case 0x011D:
                out.pageName = Text(v, e);
                break;
            case 0x0128:
                out.resolutionUnit = WholeIn(Number(v, e), 1, 3, 2);
                break;
            case 0x0131:
                out.software = Text(v, e);
                break;
            case 0x0132:
                out.dateTime = Text(v, e);
                break;
            case 0x013B:
                out.artist = Text(v, e);
                break;
            case 0x8298:
                out.copyright = Text(v, e);
                break;
            case 0x8769:
                exifIfd = static_cast<std::size_t>(Number(v, e));
                break;
            default:
                break;
        }
    });
    if (exifIfd != 0) {
        ForEachEntry(v, exifIfd, [&](const Entry& e) {
            switch (e.tag) {
                case 0x829A:
                    out.exposureTimeS = Number(v, e);
                    break;
                case 0x829D:
                    out.fNumber = Number(v, e);
                    break;
                case 0x8827:
                    out.isoSpeed = WholeIn(Number(v, e), 0, INT_MAX, 0);
                    break;
                case 0x9003:
                    out.dateTimeOriginal = Text(v, e);
                    break;
                case 0x920A:
                    out.focalLengthMm = Number(v, e);
                    break;
                case 0xA002:
                    out.pixelWidth = WholeIn(Number(v, e), 0, INT_MAX, 0);
                    break;
                case 0xA003:
                    out.pixelHeight = WholeIn(Number(v, e), 0, INT_MAX, 0);
                    break;
                default:
                    break;
            }
        });
    }
    return true;
}

std::vector<std::uint8_t> IptcFromPhotoshopResources(const std::uint8_t* d, std::size_t n) {
    // Resource: "8BIM", id (2), Pascal name padded to even length, size (4), data padded
    // to even length.
    std::size_t p = 0;
    while (d && p + 12 <= n) {
        if (std::memcmp(d + p, "8BIM", 4) != 0) break;
        const unsigned id = detail::Be16(d + p + 4);
        std::size_t q = p + 6;
        const std::size_t nameLen = d[q];
        q += (nameLen + 2) & ~static_cast<std::size_t>(1);
        if (q + 4 > n) break;
        const std::size_t len = detail::Be32(d + q);
        q += 4;
        if (len > n - q) break;
        if (id == 0x0404) return std::vector<std::uint8_t>(d + q, d + q + len);
        p = q + len + (len & 1);
    }
    return {};
}

}  // namespace tess
