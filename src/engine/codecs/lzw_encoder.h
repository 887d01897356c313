// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two LZW codings of the writers.
//
//  - GIF (GIF89a appendix F): symbols of minimumCodeSize bits (2..8), codes packed least
//    significant bit first; the code width grows when a code of the next width has been
//    assigned, and a clear code is sent when the table fills at 4096 codes.
//  - TIFF (TIFF 6.0 section 13): 8-bit symbols, codes packed most significant bit first;
//    the width grows one code early (the "early change" every TIFF reader expects), and
//    a clear code is sent when code 4093 has been assigned, as libtiff does.
//
// Both start with a clear code and end with the end-of-information code. The coded bytes
// are appended to the vector given to the constructor, which the caller may drain
// between add() calls. One encoder codes one stream (a GIF image, a TIFF strip).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/codecs/bit_writer.h"

namespace tess {

class LzwEncoder {
  public:
    static LzwEncoder ForGif(int minimumCodeSize, std::vector<std::uint8_t>& out);
    static LzwEncoder ForTiff(std::vector<std::uint8_t>& out);

    // Codes the symbols (each below 2^minimumCodeSize for GIF).
    void add(const std::uint8_t* symbols, std::size_t count);
    // Codes the last string and the end-of-information code, and pads to a byte.
    void finish();

  private:
    LzwEncoder(bool tiff, int symbolBits, std::vector<std::uint8_t>& out);
    void emit(std::uint32_t code);
    void resetTable();

    bool m_tiff;
    int m_symbolBits;
    std::uint32_t m_clear;
    std::uint32_t m_end;
    int m_codeBits = 0;
    std::uint32_t m_next = 0;
    std::int32_t m_prefix = -1;
    std::vector<std::uint32_t> m_keys;  // (prefix << 8 | symbol), kEmpty when free
    std::vector<std::uint16_t> m_codes;
    std::vector<std::uint8_t>& m_out;
    MsbBitWriter m_msb;        // TIFF
    std::uint64_t m_bits = 0;  // GIF: bits not yet out, least significant first
    int m_bitCount = 0;
};

}  // namespace tess
