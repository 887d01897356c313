#pragma once
// GIF LZW decoding (GIF89a appendix F), the counterpart of LzwEncoder::ForGif: codes
// packed least significant bit first, the width growing when a code of the next width
// has been assigned. A full table (4096 codes) without a clear code is kept as it is
// until a clear code comes (the "deferred clear" the format allows), which giflib refuses.
//
// The data comes in pieces (a GIF's sub-blocks) and the pixels go into one buffer of the
// frame's size; pixels past its end are dropped.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tess::detail {

class GifLzwDecoder {
  public:
    enum class Status { More, End, Damaged };

    // minimumCodeSize as stored before the data (1..8); out receives the pixels.
    GifLzwDecoder(int minimumCodeSize, std::uint8_t* out, std::size_t outSize);
    static bool validCodeSize(int minimumCodeSize) {
        return minimumCodeSize >= 1 && minimumCodeSize <= 8;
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
    std::uint8_t* m_out;
    std::size_t m_outSize;
    std::size_t m_pos = 0;
};

}  // namespace tess::detail
