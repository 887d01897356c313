// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/codecs/ccitt_encoder.h"

#include <array>
#include <cstdlib>

namespace tess {

namespace {

// Codes one strip of black and white rows into CCITT bits. addRow turns a row into the list of
// positions where its colour changes, then codes either the runs between them or their shifts
// against the list of the row before, and swaps the two lists so that this row becomes the next
// reference. Rows must therefore come in order from the top, with finish called once after the
// last. The code tables are indexed by run length or by shift.
struct Code {
    std::uint8_t bits;
    std::uint16_t value;
};

// A code from its written form ("0111"), so the tables read as in T.4.
constexpr Code C(const char* s) {
    Code c{0, 0};
    for (; *s; ++s) {
        c.value = static_cast<std::uint16_t>(c.value << 1 | (*s == '1'));
        ++c.bits;
    }
    return c;
}

// T.4 table 2: terminating codes, run lengths 0..63.
constexpr std::array<Code, 64> kWhiteTerm = {
    C("00110101"), C("000111"),   C("0111"),     C("1000"),     C("1011"),     C("1100"),
    C("1110"),     C("1111"),     C("10011"),    C("10100"),    C("00111"),    C("01000"),
    C("001000"),   C("000011"),   C("110100"),   C("110101"),   C("101010"),   C("101011"),
    C("0100111"),  C("0001100"),  C("0001000"),  C("0010111"),  C("0000011"),  C("0000100"),
    C("0101000"),  C("0101011"),  C("0010011"),  C("0100100"),  C("0011000"),  C("00000010"),
    C("00000011"), C("00011010"), C("00011011"), C("00010010"), C("00010011"), C("00010100"),
    C("00010101"), C("00010110"), C("00010111"), C("00101000"), C("00101001"), C("00101010"),
    C("00101011"), C("00101100"), C("00101101"), C("00000100"), C("00000101"), C("00001010"),
    C("00001011"), C("01010010"), C("01010011"), C("01010100"), C("01010101"), C("00100100"),
    C("00100101"), C("01011000"), C("01011001"), C("01011010"), C("01011011"), C("01001010"),
    C("01001011"), C("00110010"), C("00110011"), C("00110100")};

constexpr std::array<Code, 64> kBlackTerm = {
    C("0000110111"),   C("010"),          C("11"),           C("10"),           C("011"),
    C("0011"),         C("0010"),         C("00011"),        C("000101"),       C("000100"),
    C("0000100"),      C("0000101"),      C("0000111"),      C("00000100"),     C("00000111"),
    C("000011000"),    C("0000010111"),   C("0000011000"),   C("0000001000"),   C("00001100111"),
    C("00001101000"),  C("00001101100"),  C("00000110111"),  C("00000101000"),  C("00000010111"),
    C("00000011000"),  C("000011001010"), C("000011001011"), C("000011001100"), C("000011001101"),
    C("000001101000"), C("000001101001"), C("000001101010"), C("000001101011"), C("000011010010"),
    C("000011010011"), C("000011010100"), C("000011010101"), C("000011010110"), C("000011010111"),
    C("000001101100"), C("000001101101"), C("000011011010"), C("000011011011"), C("000001010100"),
    C("000001010101"), C("000001010110"), C("000001010111"), C("000001100100"), C("000001100101"),
    C("000001010010"), C("000001010011"), C("000000100100"), C("000000110111"), C("000000111000"),
    C("000000100111"), C("000000101000"), C("000001011000"), C("000001011001"), C("000000101011"),
    C("000000101100"), C("000001011010"), C("000001100110"), C("000001100111")};

// T.4 table 3: make-up codes for 64, 128 .. 1728, then the extended ones of both colours
// for 1792 .. 2560.
constexpr std::array<Code, 27> kWhiteMakeup = {
    C("11011"),     C("10010"),     C("010111"),    C("0110111"),   C("00110110"),  C("00110111"),
    C("01100100"),  C("01100101"),  C("01101000"),  C("01100111"),  C("011001100"), C("011001101"),
    C("011010010"), C("011010011"), C("011010100"), C("011010101"), C("011010110"), C("011010111"),
    C("011011000"), C("011011001"), C("011011010"), C("011011011"), C("010011000"), C("010011001"),
    C("010011010"), C("011000"),    C("010011011")};

constexpr std::array<Code, 27> kBlackMakeup = {
    C("0000001111"),    C("000011001000"),  C("000011001001"),  C("000001011011"),
    C("000000110011"),  C("000000110100"),  C("000000110101"),  C("0000001101100"),
    C("0000001101101"), C("0000001001010"), C("0000001001011"), C("0000001001100"),
    C("0000001001101"), C("0000001110010"), C("0000001110011"), C("0000001110100"),
    C("0000001110101"), C("0000001110110"), C("0000001110111"), C("0000001010010"),
    C("0000001010011"), C("0000001010100"), C("0000001010101"), C("0000001011010"),
    C("0000001011011"), C("0000001100100"), C("0000001100101")};

// Used for both colours: entry 0 stands for 1792 = 28 * 64, entry 12 for 2560 = 40 * 64.
constexpr std::array<Code, 13> kExtendedMakeup = {
    C("00000001000"),  C("00000001100"),  C("00000001101"),  C("000000010010"), C("000000010011"),
    C("000000010100"), C("000000010101"), C("000000010110"), C("000000010111"), C("000000011100"),
    C("000000011101"), C("000000011110"), C("000000011111")};

constexpr Code kEol = C("000000000001");
constexpr Code kPass = C("0001");
constexpr Code kHorizontal = C("001");
// Vertical modes by b1 - a1 = -3 .. 3: VR3, VR2, VR1, V0, VL1, VL2, VL3.
constexpr std::array<Code, 7> kVertical = {C("0000011"), C("000011"), C("011"),    C("1"),
                                           C("010"),     C("000010"), C("0000010")};

}  // namespace

// A kFactor below 1 becomes 1, which keeps the modulo in addRow valid and makes every Group3TwoD
// row one-dimensional.
CcittEncoder::CcittEncoder(CcittMode mode, int widthPx, std::vector<std::uint8_t>& out, int kFactor)
    : m_mode(mode), m_width(widthPx), m_kFactor(kFactor < 1 ? 1 : kFactor), m_bits(out) {
    // The row above the first is all white: no changing elements.
    m_reference.assign(3, m_width);
}

// Lists each colour change from left to right, starting from white, so even entries turn to black
// and odd ones back to white. Sixteen pixels stored as 0xFF 0x0F give 8, 12, then 16 three times.
void CcittEncoder::findChanges(const std::uint8_t* row, std::vector<int>& changes) const {
    changes.clear();
    bool white = true;  // colour left of the current position
    const int bytes = (m_width + 7) / 8;
    for (int b = 0; b < bytes; ++b) {
        const std::uint8_t v = row[b];
        const int x0 = b * 8;
        if ((white && v == 0xFF) || (!white && v == 0x00)) {
            continue;
        }
        // Bits past the width are padding: with 10 pixels only the first two bits of the second
        // byte count.
        const int end = x0 + 8 < m_width ? 8 : m_width - x0;
        for (int i = 0; i < end; ++i) {
            const bool w = (v >> (7 - i)) & 1;
            if (w != white) {
                changes.push_back(x0 + i);
                white = w;
            }
        }
    }
    // codeTwoD reads one entry past the one it stops at; the sentinels keep that inside the list.
    changes.insert(changes.end(), {m_width, m_width, m_width});
}

// A run is sent as make-up codes for multiples of 64 and then one terminating code for the rest,
// which is sent even when it is 0. A run of 5200 gives 2560, 2560, 64 and 16.
void CcittEncoder::putRun(int length, bool black) {
    const auto& term = black ? kBlackTerm : kWhiteTerm;
    const auto& makeup = black ? kBlackMakeup : kWhiteMakeup;
    while (length >= 2560 + 64) {
        m_bits.put(kExtendedMakeup.back().value, kExtendedMakeup.back().bits);
        length -= 2560;
    }
    if (length >= 64) {
        const int units = length / 64;  // 1..40
        const Code c = units <= 27 ? makeup[units - 1] : kExtendedMakeup[units - 28];
        m_bits.put(c.value, c.bits);
        length -= units * 64;
    }
    m_bits.put(term[length].value, term[length].bits);
}

// Runs alternate from white, so a row that starts black has its first change at 0 and opens with a
// white run of length 0. The first entry equal to the width closes the last run.
void CcittEncoder::codeOneD() {
    int position = 0;
    bool black = false;
    for (std::size_t k = 0;; ++k) {
        const int change = m_coding[k];
        putRun(change - position, black);
        position = change;
        if (position >= m_width) break;
        black = !black;
    }
}

void CcittEncoder::codeTwoD() {
    // T.4 section 4.2.1.3: a0 starts on an imaginary white pixel left of the row.
    const std::vector<int>& ref = m_reference;
    const std::vector<int>& cur = m_coding;
    // -1 lets a change at pixel 0 count as lying beyond a0; the horizontal case turns it back into
    // 0 when measuring the run.
    int a0 = -1;
    bool a0Black = false;
    std::size_t ia1 = 0;  // index of a1 in cur
    std::size_t ib = 0;   // first index in ref beyond a0
    while (true) {
        while (cur[ia1] <= a0 && cur[ia1] < m_width) ++ia1;
        while (ref[ib] <= a0 && ref[ib] < m_width) ++ib;
        // b1: first change beyond a0 to the colour opposite a0's. Even indices turn
        // white to black.
        std::size_t ib1 = ib;
        // An entry of the wrong direction is skipped by one, since directions alternate. The
        // sentinels are not stepped over, so ib1 + 1 stays inside the list.
        if (((ib1 % 2) == 0) == a0Black && ref[ib1] < m_width) ++ib1;
        const int a1 = cur[ia1];
        const int b1 = ref[ib1];
        const int b2 = ref[ib1 + 1];
        // Pass: both changes above lie left of a1, so a0 moves under b2 and keeps its colour.
        if (b2 < a1) {
            m_bits.put(kPass.value, kPass.bits);
            a0 = b2;
        } else if (std::abs(a1 - b1) <= 3) {
            // A shift of up to three pixels is one code: a1 = 10 under b1 = 12 gives index 5, VL2.
            // A row equal to the one above costs one bit per change.
            const Code c = kVertical[b1 - a1 + 3];
            m_bits.put(c.value, c.bits);
            a0 = a1;
            a0Black = !a0Black;
        } else {
            // Neither mode fits, so the runs a0 to a1 and a1 to a2 are coded outright. After two
            // runs the colour is a0's again, so a0Black stays.
            const int a2 = cur[ia1 + 1];
            m_bits.put(kHorizontal.value, kHorizontal.bits);
            putRun(a1 - (a0 < 0 ? 0 : a0), a0Black);
            putRun(a2 - a1, !a0Black);
            a0 = a2;
        }
        if (a0 >= m_width) break;
    }
}

void CcittEncoder::addRow(const std::uint8_t* row) {
    findChanges(row, m_coding);
    switch (m_mode) {
        case CcittMode::ModifiedHuffman:
            codeOneD();
            m_bits.align();
            break;
        case CcittMode::Group3OneD:
            m_bits.put(kEol.value, kEol.bits);
            codeOneD();
            break;
        case CcittMode::Group3TwoD: {
            // With kFactor 4, rows 0, 4, 8 of the strip stand alone; the tag bit is 1 for these,
            // so a decoder knows which coding follows.
            const bool oneD = m_rowInStrip % m_kFactor == 0;
            m_bits.put(kEol.value, kEol.bits);
            m_bits.put(oneD ? 1 : 0, 1);
            if (oneD) {
                codeOneD();
            } else {
                codeTwoD();
            }
            break;
        }
        case CcittMode::Group4:
            codeTwoD();
            break;
    }
    // Swapped in all modes, so a two-dimensional row can follow a one-dimensional one; findChanges
    // clears the old list before refilling it.
    m_coding.swap(m_reference);
    ++m_rowInStrip;
}

void CcittEncoder::finish() {
    if (m_mode == CcittMode::Group4) {
        // Two EOL codes in a row form the Group 4 end mark; they must precede the padding.
        m_bits.put(kEol.value, kEol.bits);
        m_bits.put(kEol.value, kEol.bits);
    }
    m_bits.align();
    if (m_mode == CcittMode::ModifiedHuffman) {
        // libtiff's decoder looks up to 13 bits ahead and, at the end of a strip, makes up
        // missing bits that its per-row byte alignment then counts as data, losing the
        // last row when it is coded in very few bits. Two zero bytes after the last row
        // (ignored by every decoder, which stops after the strip's rows) keep it whole.
        m_bits.put(0, 16);
    }
}

}  // namespace tess
