// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The CCITT bilevel codings of TIFF 6.0 (ITU-T T.4 and T.6), bits most significant first
// (FillOrder 1):
//  - ModifiedHuffman (TIFF compression 2): each row one-dimensional, no EOL codes, each row
//    starting on a byte boundary; two zero bytes end the strip (see finish()).
//  - Group3OneD (compression 3, T4Options 0): an EOL before each one-dimensional row.
//  - Group3TwoD (compression 3, T4Options 1): an EOL and a tag bit before each row; the
//    first row of a strip and every kFactor-th after it are one-dimensional, the others
//    two-dimensional against the row above.
//  - Group4 (compression 4): two-dimensional rows against an all-white row above the first,
//    no EOLs, the end-of-facsimile-block code at the end.
// No fill bits, no RTC. One encoder codes one strip.

#include <cstdint>
#include <vector>

#include "engine/codecs/bit_writer.h"

namespace tess {

enum class CcittMode { ModifiedHuffman, Group3OneD, Group3TwoD, Group4 };

class CcittEncoder {
  public:
    // kFactor (Group3TwoD only): rows per one-dimensional row, 2 or 4 by T.4.
    CcittEncoder(CcittMode mode, int widthPx, std::vector<std::uint8_t>& out, int kFactor = 4);

    // One row: 1 bit per pixel, most significant bit leftmost, 1 = white (the engine's
    // bilevel form). The coding itself names colours, so it does not depend on the
    // photometric interpretation the file declares.
    void addRow(const std::uint8_t* row);
    // Ends the strip and pads to a byte.
    void finish();

  private:
    void findChanges(const std::uint8_t* row, std::vector<int>& changes) const;
    void putRun(int length, bool black);
    void codeOneD();
    void codeTwoD();

    CcittMode m_mode;
    int m_width;
    int m_kFactor;
    int m_rowInStrip = 0;
    MsbBitWriter m_bits;
    // Changing elements of the row being coded and of the row above: the positions where
    // the colour differs from the pixel to the left (white before the row), then the
    // width three times as sentinels.
    std::vector<int> m_coding;
    std::vector<int> m_reference;
};

}  // namespace tess
