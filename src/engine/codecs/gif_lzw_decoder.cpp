// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/gif_lzw_decoder.h"

#include <algorithm>
#include <utility>

namespace tess::detail {

namespace {
constexpr std::uint32_t kMaxCodes = 4096;
constexpr std::uint32_t kMaxWidth = 12;
}  // namespace

GifLzwDecoder::GifLzwDecoder(int minimumCodeSize, std::size_t rowWidth, std::size_t rows,
                             RowSink sink)
    : m_minBits(static_cast<std::uint32_t>(minimumCodeSize)),
      m_clear(1u << minimumCodeSize),
      m_end((1u << minimumCodeSize) + 1),
      m_prefix(kMaxCodes),
      m_length(kMaxCodes),
      m_suffix(kMaxCodes),
      m_first(kMaxCodes),
      m_string(kMaxCodes),
      m_row(rowWidth),
      m_rowWidth(rowWidth),
      m_sink(std::move(sink)),
      m_outSize(rowWidth * rows) {
    // With a minimum code size above 8 the symbols beyond 255 index past any colour table;
    // they become 0, as every index past the table does.
    for (std::uint32_t c = 0; c < m_clear; ++c) {
        m_length[c] = 1;
        m_suffix[c] = m_first[c] = c < 256 ? static_cast<std::uint8_t>(c) : 0;
    }
    reset();
}

void GifLzwDecoder::reset() {
    m_width = m_minBits + 1;
    m_next = m_end + 1;
    m_prev = -1;
}

// Writes the string of code c into the rows: built last symbol first (each entry knows
// its length), then handed on in order, a row to the sink whenever one is full.
void GifLzwDecoder::put(std::uint32_t c) {
    const std::size_t len = m_length[c];
    std::size_t p = len;
    for (std::uint32_t k = c;; k = m_prefix[k]) {
        m_string[--p] = m_suffix[k];
        if (m_length[k] == 1) break;
    }
    for (std::size_t i = 0; i < len && m_pos < m_outSize;) {
        const std::size_t n = std::min(len - i, m_rowWidth - m_inRow);
        std::copy_n(m_string.data() + i, n, m_row.data() + m_inRow);
        i += n;
        m_inRow += n;
        m_pos += n;
        if (m_inRow == m_rowWidth) {
            m_sink(m_row.data(), m_pos / m_rowWidth - 1);
            m_inRow = 0;
        }
    }
}

bool GifLzwDecoder::code(std::uint32_t c) {
    if (c == m_clear) {
        reset();
        return true;
    }
    if (c == m_end) {
        m_ended = true;
        return true;
    }
    if (m_prev < 0) {  // the first code after a clear: a symbol, nothing to add
        if (c >= m_clear) return false;
        put(c);
        m_prev = static_cast<std::int32_t>(c);
        return true;
    }
    const auto prev = static_cast<std::uint32_t>(m_prev);
    if (c > m_next || (c == m_next && m_next >= kMaxCodes)) return false;
    if (m_next < kMaxCodes) {
        // The new entry is the previous string and the first symbol of this one (of the
        // previous one when this code is the entry being made).
        m_prefix[m_next] = static_cast<std::uint16_t>(prev);
        m_suffix[m_next] = c == m_next ? m_first[prev] : m_first[c];
        m_first[m_next] = m_first[prev];
        m_length[m_next] = static_cast<std::uint16_t>(m_length[prev] + 1);
        ++m_next;
        if (m_next == (1u << m_width) && m_width < kMaxWidth) ++m_width;
    }
    put(c);
    m_prev = static_cast<std::int32_t>(c);
    return true;
}

GifLzwDecoder::Status GifLzwDecoder::add(const std::uint8_t* data, std::size_t n) {
    for (std::size_t i = 0; i < n && !m_ended && !complete(); ++i) {
        m_bits |= static_cast<std::uint64_t>(data[i]) << m_bitCount;
        m_bitCount += 8;
        while (m_bitCount >= static_cast<int>(m_width) && !m_ended && !complete()) {
            const auto c = static_cast<std::uint32_t>(m_bits & ((1u << m_width) - 1));
            m_bits >>= m_width;
            m_bitCount -= static_cast<int>(m_width);
            if (!code(c)) return Status::Damaged;
        }
    }
    return m_ended ? Status::End : Status::More;
}

}  // namespace tess::detail
