// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// GIF LZW decoding (GIF89a appendix F), the counterpart of LzwEncoder::ForGif: codes
// packed least significant bit first, the width growing when a code of the next width
// has been assigned. A full table (4096 codes) without a clear code is kept as it is
// until a clear code comes (the "deferred clear" the format allows), which giflib refuses.
// Minimum code sizes up to 11 are read (codes of 12 bits from the start), which giflib
// also refuses.
//
// The data comes in pieces (a GIF's sub-blocks) and the pixels go out one row at a time,
// so that a frame costs one row however large it is; pixels past the last row are dropped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tess::detail {

class GifLzwDecoder {
  public:
    enum class Status { More, End, Damaged };
    // Receives each complete row of rowWidth indices with its stored row number.
    using RowSink = std::function<void(const std::uint8_t* row, std::size_t storedRow)>;

    // minimumCodeSize as stored before the data (1..11).
    GifLzwDecoder(int minimumCodeSize, std::size_t rowWidth, std::size_t rows, RowSink sink);
    static bool validCodeSize(int minimumCodeSize) {
        return minimumCodeSize >= 1 && minimumCodeSize <= 11;
    }

    // Decodes the bytes. More: wants more data; End: the end-of-information code came
    // (later data is ignored); Damaged: a code that no table can hold.
    Status add(const std::uint8_t* data, std::size_t n);
    // The pixels written so far.
    std::size_t produced() const { return m_pos; }
    bool complete() const { return m_pos >= m_outSize; }

  private:
    bool code(std::uint32_t c);
    void reset();
    void put(std::uint32_t c);

    std::uint32_t m_minBits;
    std::uint32_t m_clear, m_end;
    std::uint32_t m_width = 0, m_next = 0;
    std::int32_t m_prev = -1;
    std::uint64_t m_bits = 0;
    int m_bitCount = 0;
    bool m_ended = false;
    std::vector<std::uint16_t> m_prefix, m_length;
    std::vector<std::uint8_t> m_suffix, m_first;
    std::vector<std::uint8_t> m_string;  // one code's string, built last symbol first
    std::vector<std::uint8_t> m_row;
    std::size_t m_rowWidth;
    std::size_t m_inRow = 0;
    RowSink m_sink;
    std::size_t m_outSize;
    std::size_t m_pos = 0;
};

}  // namespace tess::detail
