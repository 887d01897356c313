// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Appends codes of up to 24 bits to a byte vector, most significant bit first, as the
// TIFF LZW and CCITT codings store them (FillOrder 1).

#include <cstdint>
#include <vector>

namespace tess {

class MsbBitWriter {
  public:
    explicit MsbBitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}

    void put(std::uint32_t code, int bits) {
        m_buffer = (m_buffer << bits) | (code & ((1u << bits) - 1));
        m_count += bits;
        while (m_count >= 8) {
            m_count -= 8;
            m_out.push_back(static_cast<std::uint8_t>(m_buffer >> m_count));
        }
        m_buffer &= (1u << m_count) - 1;
    }
    // Pads with zero bits to the next byte boundary.
    void align() {
        if (m_count > 0) put(0, 8 - m_count);
    }

  private:
    std::vector<std::uint8_t>& m_out;
    std::uint64_t m_buffer = 0;
    int m_count = 0;
};

}  // namespace tess
