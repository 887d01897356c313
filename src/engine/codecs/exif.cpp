// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/exif.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <initializer_list>

#include "engine/codecs/reader_private.h"

namespace tess {

namespace {

// Reads and edits TIFF-structured EXIF blocks held in memory, and picks the IPTC records out of a
// Photoshop resource block. The EXIF functions check the header through ReadByteOrder, take IFD0's
// offset from byte 4 and walk a directory with ForEachEntry, whose callbacks get entries with
// value ranges already checked; Text and Number turn those into strings and numbers. Edits go
// through TiffPatcher, which writes to the same bytes a TiffView reads, so a view sees a change at
// once. Both hold a raw pointer and a size, so code that resizes the vector must make new ones
// afterwards.
constexpr int kMaxEntriesPerIfd = 1000;
// Bounds the copy made for one string: an entry that claims 200000 characters yields at most
// 65536.
constexpr std::size_t kMaxTextBytes = 64 * 1024;

// Reads numbers in the block's byte order without owning the bytes. Bounds are tested in has()
// alone; u16, u32 and at trust their offset, so a caller must have checked the range first.
class TiffView {
  public:
    TiffView(const std::uint8_t* d, std::size_t n, bool little) : m_d(d), m_n(n), m_le(little) {}
    // Compares by subtraction because off + len could wrap round. With 100 bytes, off 90 and len
    // 20, the test is 20 <= 10, which fails; off == m_n with len 0 passes.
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

// One directory entry, decoded. While valid is false, valueOffset and valueBytes are still 0 and
// must not be used. It holds offsets and no pointers, so it does not depend on the view it was
// read through.
struct Entry {
    std::uint16_t tag = 0, type = 0;
    std::uint32_t count = 0;
    std::size_t entryOffset = 0;  // where the 12-byte entry is
    std::size_t valueOffset = 0;  // where the value bytes are, already checked
    std::size_t valueBytes = 0;
    bool valid = false;
};

// Bytes per value of a TIFF field type. 0 marks a type this reader does not know, which leaves the
// entry invalid in ReadEntry.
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

// The caller must have checked that 12 bytes exist at off: tag at 0, type at 2, count at 4, and at
// 8 either the value or its offset.
Entry ReadEntry(const TiffView& v, std::size_t off) {
    Entry e;
    e.entryOffset = off;
    e.tag = v.u16(off);
    e.type = v.u16(off + 2);
    e.count = v.u32(off + 4);
    const std::size_t unit = TypeSize(e.type);
    if (unit == 0) return e;
    // Multiplied in 64 bits, since 8 bytes times a count of 4294967295 is 34359738360, which would
    // wrap in 32 bits and could pass the range check below.
    const std::uint64_t bytes = static_cast<std::uint64_t>(unit) * e.count;
    // Values of up to 4 bytes sit in the entry itself: two SHORTs (4 bytes) are read at off + 8,
    // while three (6 bytes) make that field an offset from the start of the block.
    const std::size_t where = bytes <= 4 ? off + 8 : v.u32(off + 8);
    // A count of 0 passes with no bytes and gives a valid entry, so whoever reads the value has to
    // look at count as well.
    if (!v.has(where, bytes)) return e;
    e.valueOffset = where;
    e.valueBytes = static_cast<std::size_t>(bytes);
    e.valid = true;
    return e;
}

std::string Text(const TiffView& v, const Entry& e) {
    if (e.type != 2 && e.type != 7 && e.type != 1) return {};
    // The accepted types have one byte per value, so count is also the byte length and n stays
    // within the range ReadEntry checked.
    std::size_t n = e.count < kMaxTextBytes ? e.count : kMaxTextBytes;
    const char* p = reinterpret_cast<const char*>(v.at(e.valueOffset));
    // The string ends at its first NUL; when the value has none, n is the limit, so bytes after
    // the field are not read.
    n = strnlen(p, n);
    // Trailing blanks are padding in many cameras' fixed-size fields.
    while (n > 0 && p[n - 1] == ' ') --n;
    return std::string(p, n);
}

// A field's number as an int when it is a whole number in [lo, hi], else fallback: a
// hostile file's 4294967295 or 1e-9 must neither overflow the conversion nor reach a
// caller that trusts the field's range (an orientation of 9 rotates nothing).
int WholeIn(double value, int lo, int hi, int fallback) {
    // The negated comparison also sends NaN to the fallback. The range test must come first, since
    // converting a double outside int's range is undefined. 2.5 becomes 2 in the round trip,
    // differs, and falls back.
    if (!(value >= lo && value <= hi) || value != static_cast<double>(static_cast<int>(value))) {
        return fallback;
    }
    return static_cast<int>(value);
}

// Takes the first value of the entry. An empty entry, a zero denominator and a type not listed
// here give 0, which the caller cannot tell from a stored 0.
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
            // The numerator comes first and the denominator 4 bytes later: 1 and 200 give 0.005.
            // The cast keeps this from being an integer division, which would give 0.
            return den ? static_cast<double>(v.u32(o)) / den : 0;
        }
        case 10: {
            // Both halves must be read as signed, or -1/3 would come out as 4294967295/3.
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
    // A larger count is clamped and not refused, so the first 1000 entries are still read and the
    // work stays bounded.
    if (count > kMaxEntriesPerIfd) count = kMaxEntriesPerIfd;
    for (int i = 0; i < count; ++i) {
        // Entries follow the 2-byte count, 12 bytes each: for a directory at 8, entry 2 starts at
        // 8 + 2 + 24 = 34.
        const std::size_t eo = off + 2 + 12 * static_cast<std::size_t>(i);
        // In a directory cut short by the end of the block, the entries before the cut have
        // already been handed on.
        if (!v.has(eo, 12)) return;
        // The entry is a copy, and the next position depends on off and i alone, so f may patch
        // the current entry without upsetting the walk.
        const Entry e = ReadEntry(v, eo);
        if (e.valid) f(e);
    }
}

// False unless data starts with a TIFF header; little tells its byte order.
bool ReadByteOrder(const std::uint8_t* data, std::size_t size, bool& little) {
    // 8 bytes cover the header and the 32-bit offset of IFD0, which is why callers may read
    // v.u32(4) unchecked once this returns true.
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

// Writes numbers into the entries of one block, in its byte order, without moving any
// byte: every offset of the block stays valid.
class TiffPatcher {
  public:
    TiffPatcher(std::uint8_t* d, std::size_t n, bool little)
        : m_d(d), m_n(n), m_view(d, n, little), m_le(little) {}
    // Sets the entry's (first) number to value, in the integer or rational type it has,
    // which covers every type ParseExif reads a number from. A value its type cannot hold
    // turns a single inline number into a LONG, which fits the same field. False when the
    // entry cannot hold the value or already holds it.
    bool set(const Entry& e, std::uint32_t value) {
        // An entry without values has no bytes that could be overwritten.
        if (e.count < 1) return false;
        const std::size_t o = e.valueOffset;
        switch (e.type) {
            case 1:  // BYTE
                if (m_d[o] == value) return false;
                // The comma expression writes first and then returns true.
                if (value <= 0xFF) return put(o, value, 1), true;
                return widen(e, value);
            case 3:  // SHORT
            case 8:  // SSHORT
                if (m_view.u16(o) == value) return false;
                // The signed type has the lower limit: 40000 fits a SHORT as it is but sends an
                // SSHORT to widen, and 70000 sends both there.
                if (value <= (e.type == 3 ? 0xFFFFu : 0x7FFFu)) return put(o, value, 2), true;
                return widen(e, value);
            case 4:  // LONG
            case 9:  // SLONG
                if (m_view.u32(o) == value || (e.type == 9 && value > 0x7FFFFFFFu)) return false;
                put(o, value, 4);
                return true;
            case 5:   // RATIONAL
            case 10:  // SRATIONAL
                // Compares the stored pair and not the quotient, so 2/2 is rewritten as 1/1 and
                // counts as a change.
                if (m_view.u32(o) == value && m_view.u32(o + 4) == 1) return false;
                if (e.type == 10 && value > 0x7FFFFFFFu) return false;
                put(o, value, 4);
                put(o + 4, 1, 4);
                return true;
            default:
                return false;
        }
    }
    void put(std::size_t off, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            // For 0x0102 in two bytes the shifts are 0 then 8 in little-endian order, giving 02
            // 01, and 8 then 0 in big-endian order, giving 01 02.
            const int shift = m_le ? 8 * i : 8 * (bytes - 1 - i);
            m_d[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> shift);
        }
    }
    // A range that does not fit in the block is skipped whole, not clipped.
    void zero(std::size_t off, std::size_t len) {
        if (off <= m_n && len <= m_n - off) std::memset(m_d + off, 0, len);
    }

  private:
    bool widen(const Entry& e, std::uint32_t value) {
        // A single BYTE or SHORT lies inside the entry, so its whole 4-byte field is free for the
        // LONG. With a larger count that field holds further values or an offset, which a LONG
        // would destroy.
        if (e.count != 1) return false;
        // The type is a 16-bit field at byte 2 of the entry; count stays 1, and the 4 value bytes
        // are then written in full.
        put(e.entryOffset + 2, 4, 2);  // LONG
        put(e.entryOffset + 8, value, 4);
        return true;
    }
    std::uint8_t* m_d;
    std::size_t m_n;
    TiffView m_view;
    bool m_le;
};

// Removes the entries of the IFD at `off` that `drop` accepts, in place: the kept entries
// move up, the count and the next-IFD offset follow, and the freed bytes, the dropped
// entries' values and (for the sub-IFD pointers in `subIfds`) the directories they point
// at are zeroed, so that what was removed is gone from the block. True when one went.
template <typename Drop>
bool RemoveEntries(std::vector<std::uint8_t>& exif, bool little, std::size_t off, Drop drop,
                   std::initializer_list<std::uint16_t> subIfds = {}) {
    const TiffView v(exif.data(), exif.size(), little);
    TiffPatcher patch(exif.data(), exif.size(), little);
    if (!v.has(off, 2)) return false;
    const int count = v.u16(off);
    // Stricter than ForEachEntry: the directory is rebuilt, so it must be present in full with the
    // 4-byte next-IFD offset, and a clamped count would lose entries.
    if (count > kMaxEntriesPerIfd || !v.has(off + 2, 12 * static_cast<std::uint64_t>(count) + 4))
        return false;
    // The kept entries are copied aside because their old places are overwritten below.
    std::vector<std::uint8_t> kept;
    std::vector<Entry> dropped;
    for (int i = 0; i < count; ++i) {
        const std::size_t eo = off + 2 + 12 * static_cast<std::size_t>(i);
        const std::uint16_t tag = v.u16(eo);
        if (drop(tag)) {
            dropped.push_back(ReadEntry(v, eo));
            dropped.back().tag = tag;
        } else {
            kept.insert(kept.end(), exif.begin() + static_cast<std::ptrdiff_t>(eo),
                        exif.begin() + static_cast<std::ptrdiff_t>(eo + 12));
        }
    }
    if (dropped.empty()) return false;
    // Saved now, because this position may be overwritten when the shorter directory is written
    // back.
    const std::uint32_t next = v.u32(off + 2 + 12 * static_cast<std::size_t>(count));
    for (const Entry& e : dropped) {
        if (!e.valid) continue;
        const bool sub = std::find(subIfds.begin(), subIfds.end(), e.tag) != subIfds.end();
        if (sub && e.count >= 1) {
            const std::size_t at = v.u32(e.valueOffset);
            // Offsets below 8 would point into the TIFF header.
            if (at >= 8 && v.has(at, 2)) {
                std::vector<Entry> inner;
                // Collected first and zeroed afterwards, so that clearing a value which overlaps
                // the directory cannot change entries still to be read.
                ForEachEntry(v, at, [&](const Entry& ie) { inner.push_back(ie); });
                for (const Entry& ie : inner)
                    if (ie.valueBytes > 4) patch.zero(ie.valueOffset, ie.valueBytes);
                const std::size_t n = v.u16(at);
                if (n <= kMaxEntriesPerIfd) patch.zero(at, 2 + 12 * n + 4);
            }
        }
        // Values of 4 bytes or less lie in the entry itself and go when the directory is
        // rewritten.
        if (e.valueBytes > 4) patch.zero(e.valueOffset, e.valueBytes);
    }
    patch.put(off, static_cast<std::uint32_t>(kept.size() / 12), 2);
    // Written after the zeroing, so a dropped value whose range overlaps the directory cannot wipe
    // the kept entries.
    std::copy(kept.begin(), kept.end(), exif.begin() + static_cast<std::ptrdiff_t>(off + 2));
    // With 5 entries at off 8 and 2 dropped, 36 bytes are kept: the next-IFD offset moves from 70
    // to 46, and the 24 bytes from 50 up to the directory's old end at 74 are cleared.
    const std::size_t end = off + 2 + kept.size();
    patch.put(end, next, 4);
    patch.zero(end + 4, 12 * dropped.size());
    return true;
}

// The offset of IFD0's sub-IFD that `pointer` names, 0 when there is none.
std::size_t SubIfd(const TiffView& v, std::uint16_t pointer) {
    std::size_t at = 0;
    ForEachEntry(v, v.u32(4), [&](const Entry& e) {
        if (e.tag == pointer && e.count >= 1 && (e.type == 4 || e.type == 13))
            at = v.u32(e.valueOffset);
    });
    return at;
}

// IFD1's offset (the thumbnail's directory), 0 when there is none.
std::size_t Ifd1(const TiffView& v, std::size_t size) {
    const std::size_t ifd0 = v.u32(4);
    if (!v.has(ifd0, 2)) return 0;
    const std::size_t n = v.u16(ifd0);
    if (n > kMaxEntriesPerIfd || !v.has(ifd0 + 2, 12 * n + 4)) return 0;
    // The next-IFD offset directly follows the last entry, so n has to be the true count and
    // cannot be clamped here.
    const std::size_t at = v.u32(ifd0 + 2 + 12 * n);
    // An offset into the header, past the block or back to IFD0 counts as no IFD1.
    return at >= 8 && at < size && at != ifd0 ? at : 0;
}

}  // namespace

int ExifOrientation(const std::vector<std::uint8_t>& exif) {
    ExifSummary summary;
    if (!ParseExif(exif.data(), exif.size(), summary)) return 1;
    // ParseExif leaves 0 for a missing or out-of-range value, and that becomes 1 here.
    return summary.orientation >= 1 && summary.orientation <= 8 ? summary.orientation : 1;
}

bool RewriteExif(std::vector<std::uint8_t>& exif, const ExifRewrite& rewrite) {
    bool little = false;
    if (!ReadByteOrder(exif.data(), exif.size(), little)) return false;
    const TiffView v(exif.data(), exif.size(), little);
    TiffPatcher patch(exif.data(), exif.size(), little);
    // Both sides are needed: with either one at 0 or below, no size tag is touched.
    const bool sized = rewrite.widthPx > 0 && rewrite.heightPx > 0;
    const auto width = static_cast<std::uint32_t>(rewrite.widthPx);
    const auto height = static_cast<std::uint32_t>(rewrite.heightPx);
    bool changed = false;
    std::size_t exifIfd = 0;
    // Patching during the walk works because set() changes an entry where it stands and neither
    // moves entries nor resizes the block.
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

bool RemovePrivateExif(std::vector<std::uint8_t>& exif) {
    bool little = false;
    if (!ReadByteOrder(exif.data(), exif.size(), little)) return false;
    const TiffView v(exif.data(), exif.size(), little);
    const std::size_t ifd0 = v.u32(4);
    // Looked up before IFD0 is rewritten. The offset stays right afterwards, since removal shifts
    // entries within IFD0 and not the sub-IFD.
    const std::size_t exifIfd = SubIfd(v, 0x8769);
    bool changed =
        RemoveEntries(exif, little, ifd0,
                      [](std::uint16_t tag) {
                          // GPS directory, Artist, XPAuthor, the DNG camera serial number.
                          return tag == 0x8825 || tag == 0x013B || tag == 0x9C9D || tag == 0xC62F;
                      },
                      {0x8825});
    // A pointer that leads back to IFD0 would have the same directory rewritten under the other
    // tag list.
    if (exifIfd != 0 && exifIfd != ifd0) {
        changed |= RemoveEntries(exif, little, exifIfd, [](std::uint16_t tag) {
            // Maker notes, owner name, body and lens serial numbers.
            return tag == 0x927C || tag == 0xA430 || tag == 0xA431 || tag == 0xA435;
        });
    }
    return changed;
}

namespace {

// Where IFD1's JPEG thumbnail is: its directory and the two entries that place it.
struct ThumbnailPlace {
    // Set as soon as IFD1 exists, even when found stays false; DropExifThumbnail relies on this to
    // remove a directory that has no JPEG thumbnail.
    std::size_t ifd1 = 0;
    Entry offsetEntry, lengthEntry;
    std::size_t offset = 0, length = 0;
    bool found = false;
};

ThumbnailPlace FindThumbnail(const TiffView& v, std::size_t size) {
    ThumbnailPlace t;
    t.ifd1 = Ifd1(v, size);
    if (t.ifd1 == 0) return t;
    ForEachEntry(v, t.ifd1, [&](const Entry& e) {
        if (e.tag == 0x0201) t.offsetEntry = e;
        if (e.tag == 0x0202) t.lengthEntry = e;
    });
    // An entry that never turned up still has its default valid = false, so this covers missing
    // tags too.
    if (!t.offsetEntry.valid || !t.lengthEntry.valid) return t;
    const double at = Number(v, t.offsetEntry), n = Number(v, t.lengthEntry);
    // Added as doubles, which hold the sum of two 32-bit values exactly, so a huge offset plus
    // length cannot wrap to a small number and pass.
    if (!(at >= 8 && n > 0 && at + n <= static_cast<double>(size))) return t;
    t.offset = static_cast<std::size_t>(at);
    t.length = static_cast<std::size_t>(n);
    t.found = true;
    return t;
}

}  // namespace

std::vector<std::uint8_t> ExifThumbnail(const std::vector<std::uint8_t>& exif) {
    bool little = false;
    if (!ReadByteOrder(exif.data(), exif.size(), little)) return {};
    const TiffView v(exif.data(), exif.size(), little);
    const ThumbnailPlace t = FindThumbnail(v, exif.size());
    if (!t.found) return {};
    return std::vector<std::uint8_t>(
        exif.begin() + static_cast<std::ptrdiff_t>(t.offset),
        exif.begin() + static_cast<std::ptrdiff_t>(t.offset + t.length));
}

bool HasExifThumbnailDirectory(const std::vector<std::uint8_t>& exif) {
    bool little = false;
    if (!ReadByteOrder(exif.data(), exif.size(), little)) return false;
    const TiffView v(exif.data(), exif.size(), little);
    return Ifd1(v, exif.size()) != 0;
}

bool ReplaceExifThumbnail(std::vector<std::uint8_t>& exif, const std::vector<std::uint8_t>& jpeg,
                          int widthPx, int heightPx) {
    bool little = false;
    if (jpeg.empty() || !ReadByteOrder(exif.data(), exif.size(), little)) return false;
    ThumbnailPlace t;
    {
        // This view is confined to its own scope because the resize and insert below may leave its
        // pointer or size stale.
        const TiffView v(exif.data(), exif.size(), little);
        t = FindThumbnail(v, exif.size());
    }
    if (!t.found) return false;
    // The old bytes go; the new ones take their place when they stood last, else they
    // are appended (nothing else in the block moves).
    if (t.offset + t.length == exif.size()) {
        exif.resize(t.offset);
    } else {
        std::fill_n(exif.begin() + static_cast<std::ptrdiff_t>(t.offset), t.length, 0);
    }
    const std::size_t at = exif.size();
    if (at + jpeg.size() > 0xFFFFFFFFu) return false;
    exif.insert(exif.end(), jpeg.begin(), jpeg.end());
    // Made only after the insert, which may have moved the vector's storage.
    const TiffView v(exif.data(), exif.size(), little);
    TiffPatcher patch(exif.data(), exif.size(), little);
    patch.set(t.offsetEntry, static_cast<std::uint32_t>(at));
    patch.set(t.lengthEntry, static_cast<std::uint32_t>(jpeg.size()));
    ForEachEntry(v, t.ifd1, [&](const Entry& e) {
        if (e.tag == 0x0100) patch.set(e, static_cast<std::uint32_t>(widthPx));
        if (e.tag == 0x0101) patch.set(e, static_cast<std::uint32_t>(heightPx));
        if (e.tag == 0x0103) patch.set(e, 6);  // JPEG
        if (e.tag == 0x0112) patch.set(e, 1);
    });
    return true;
}

bool DropExifThumbnail(std::vector<std::uint8_t>& exif) {
    bool little = false;
    if (!ReadByteOrder(exif.data(), exif.size(), little)) return false;
    ThumbnailPlace t;
    std::vector<Entry> entries;
    {
        const TiffView v(exif.data(), exif.size(), little);
        t = FindThumbnail(v, exif.size());
        // The test is on ifd1 and not on found, so a directory without a readable JPEG thumbnail
        // is dropped as well.
        if (t.ifd1 == 0) return false;
        // The entries are gathered before anything is cleared, as their values are located from
        // them later.
        ForEachEntry(v, t.ifd1, [&](const Entry& e) { entries.push_back(e); });
    }
    TiffPatcher patch(exif.data(), exif.size(), little);
    const TiffView v(exif.data(), exif.size(), little);
    const std::size_t ifd0 = v.u32(4);
    // Ifd1 has already checked IFD0's count and the 4 bytes behind its entries, so this position
    // lies in the block. A next-IFD offset of 0 ends the chain.
    patch.put(ifd0 + 2 + 12 * static_cast<std::size_t>(v.u16(ifd0)), 0, 4);  // no IFD1
    for (const Entry& e : entries)
        if (e.valueBytes > 4) patch.zero(e.valueOffset, e.valueBytes);
    const std::size_t n = v.u16(t.ifd1);
    if (n <= kMaxEntriesPerIfd) patch.zero(t.ifd1, 2 + 12 * n + 4);
    if (t.found) {
        if (t.offset + t.length == exif.size()) {
            // Shrinking comes after the directory edits, because the patcher still holds the old
            // size.
            exif.resize(t.offset);
        } else {
            patch.zero(t.offset, t.length);
        }
    }
    return true;
}

// Fields whose tag is absent keep what the caller passed in, so out should start out fresh. If a
// tag occurs twice in a directory, the later readable entry wins.
bool ParseExif(const std::uint8_t* data, std::size_t size, ExifSummary& out) {
    bool little = false;
    if (!ReadByteOrder(data, size, little)) return false;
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
                // 0 stands for unknown, so a stored 9 looks the same as a missing tag.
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
                // Anything but 1, 2 or 3 falls back to 2, the same default the struct has.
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
    // The sub-IFD is walked after IFD0 is done, because its pointer is one of IFD0's entries.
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
                    // A stored 4294967295 exceeds INT_MAX and is reported as 0, like a missing
                    // size.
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
    // True means that the header was recognised, even if not a single entry could be read.
    return true;
}

// Walks the resources in order and returns a copy of the first one with id 0x0404. A wrong
// signature or a length that runs past the block ends the search with an empty result.
std::vector<std::uint8_t> IptcFromPhotoshopResources(const std::uint8_t* d, std::size_t n) {
    // Resource: "8BIM", id (2), Pascal name padded to even length, size (4), data padded
    // to even length.
    std::size_t p = 0;
    // 12 bytes is the smallest resource: signature 4, id 2, empty name 2, size 4. The check also
    // covers the name's length byte at p + 6.
    while (d && p + 12 <= n) {
        if (std::memcmp(d + p, "8BIM", 4) != 0) break;
        const unsigned id = detail::Be16(d + p + 4);
        std::size_t q = p + 6;
        const std::size_t nameLen = d[q];
        // The length byte counts towards the padding, so 1 + nameLen is rounded up to even: a
        // length of 0 advances 2 bytes, 3 advances 4 and 4 advances 6.
        q += (nameLen + 2) & ~static_cast<std::size_t>(1);
        if (q + 4 > n) break;
        const std::size_t len = detail::Be32(d + q);
        q += 4;
        // q is at most n here, so the subtraction cannot wrap, whereas q + len might where size_t
        // has 32 bits.
        if (len > n - q) break;
        if (id == 0x0404) return std::vector<std::uint8_t>(d + q, d + q + len);
        // Skips the pad byte after odd data: a len of 5 advances 6. If the block ends without that
        // byte, p lands past n and the loop stops.
        p = q + len + (len & 1);
    }
    return {};
}

}  // namespace tess
