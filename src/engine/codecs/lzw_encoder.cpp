// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/lzw_encoder.h"

#include <algorithm>

namespace tess {

namespace {
// Codes symbols into LZW streams for GIF and TIFF. add() extends the current string, m_prefix,
// through a hash table of known strings; when a string is new it emits the prefix's code and gives
// the longer string the next free code. The constructor sends the opening clear code, and finish()
// has to be called once at the end to send the pending string and the end code.
constexpr std::uint32_t kMaxCodes = 4096;
constexpr std::uint32_t kTiffTableFull = 4094;  // libtiff: clear once code 4093 is assigned

constexpr int kHashBits = 13;  // twice the table, so probes stay short
// Cannot clash with a real key: the largest, prefix 4095 with symbol 255, is 0xFFFFF.
constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

std::uint32_t SlotOf(std::uint32_t key) {
    // Multiplicative hashing: the top 13 bits of the product pick a slot from 0 to 8191.
    return (key * 2654435761u) >> (32 - kHashBits);
}
}  // namespace

LzwEncoder LzwEncoder::ForGif(int minimumCodeSize, std::vector<std::uint8_t>& out) {
    return LzwEncoder(false, std::clamp(minimumCodeSize, 2, 8), out);
}

LzwEncoder LzwEncoder::ForTiff(std::vector<std::uint8_t>& out) {
    return LzwEncoder(true, 8, out);
}

LzwEncoder::LzwEncoder(bool tiff, int symbolBits, std::vector<std::uint8_t>& out)
    : m_tiff(tiff),
      m_symbolBits(symbolBits),
      m_clear(1u << symbolBits),
      m_end((1u << symbolBits) + 1),
      m_keys(1u << kHashBits, kEmpty),
      m_codes(1u << kHashBits, 0),
      m_out(out),
      m_msb(out) {
    m_codeBits = m_symbolBits + 1;
    emit(m_clear);
    resetTable();
}

void LzwEncoder::resetTable() {
    // Stale entries of m_codes may stay, as they are read only after a matching key.
    std::fill(m_keys.begin(), m_keys.end(), kEmpty);
    m_codeBits = m_symbolBits + 1;
    // Skips the clear and end codes: with 8-bit symbols the first free code is 258.
    m_next = m_clear + 2;
}

void LzwEncoder::emit(std::uint32_t code) {
    if (m_tiff) {
        m_msb.put(code, m_codeBits);
    } else {
        m_bits |= static_cast<std::uint64_t>(code) << m_bitCount;
        m_bitCount += m_codeBits;
        while (m_bitCount >= 8) {
            m_out.push_back(static_cast<std::uint8_t>(m_bits));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }
}

// m_prefix lives on between calls, so the input may be split anywhere. For 65, 65, 65 the first
// pair is new: 65 is emitted and the pair becomes 258; the next pair is found, and 258 becomes the
// prefix.
void LzwEncoder::add(const std::uint8_t* symbols, std::size_t count) {
    std::size_t i = 0;
    if (m_prefix < 0 && count > 0) m_prefix = symbols[i++];
    const std::uint32_t mask = (1u << kHashBits) - 1;
    for (; i < count; ++i) {
        const std::uint32_t c = symbols[i];
        const std::uint32_t key = (static_cast<std::uint32_t>(m_prefix) << 8) | c;
        std::uint32_t slot = SlotOf(key);
        while (m_keys[slot] != kEmpty) {
            if (m_keys[slot] == key) break;
            slot = (slot + 1) & mask;
        }
        if (m_keys[slot] == key) {
            m_prefix = m_codes[slot];
            continue;
        }
        emit(static_cast<std::uint32_t>(m_prefix));
        m_keys[slot] = key;
        m_codes[slot] = static_cast<std::uint16_t>(m_next);
        ++m_next;
        if (m_tiff) {
            if (m_next == kTiffTableFull) {
                // Sent at the old width, before the reset narrows it.
                emit(m_clear);
                resetTable();
            } else if (m_next >= (1u << m_codeBits)) {
                ++m_codeBits;
            }
        } else {
            if (m_next == kMaxCodes) {
                emit(m_clear);
                resetTable();
            } else if (m_next > (1u << m_codeBits) && m_codeBits < 12) {
                ++m_codeBits;
            }
        }
        m_prefix = static_cast<std::int32_t>(c);
    }
}

void LzwEncoder::finish() {
    if (m_prefix >= 0) {
        emit(static_cast<std::uint32_t>(m_prefix));
        m_prefix = -1;
        // The decoder adds a table entry on reading that code and may widen its codes
        // before it reads the end code; follow it so that the end code reads right.
        const std::uint32_t next = m_next + 1;
        if (m_tiff) {
            if (next == kTiffTableFull) {
                emit(m_clear);
                m_codeBits = m_symbolBits + 1;
            } else if (next >= (1u << m_codeBits)) {
                ++m_codeBits;
            }
        } else if (next > (1u << m_codeBits) && m_codeBits < 12) {
            ++m_codeBits;
        }
    }
    // Without input, the stream is just the clear and end codes.
    emit(m_end);
    if (m_tiff) {
        m_msb.align();
    } else if (m_bitCount > 0) {
        m_out.push_back(static_cast<std::uint8_t>(m_bits));
        m_bits = 0;
        m_bitCount = 0;
    }
}

}  // namespace tess
