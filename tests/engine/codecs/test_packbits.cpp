// SPDX-License-Identifier: GPL-3.0-or-later
// The PackBits coder, checked by libtiff's decoder and on the bytes of simple rows.

#include <gtest/gtest.h>

#include <random>

#include "engine/codecs/packbits.h"
#include "tiff_test_util.h"

using namespace tess::testing;

namespace {

// PackBitsRow appends to the vector it is given, so starting from an empty one makes the result
// the code of this single row.
std::vector<std::uint8_t> Pack(const std::vector<std::uint8_t>& row) {
    std::vector<std::uint8_t> out;
    tess::PackBitsRow(row.data(), row.size(), out);
    return out;
}

std::vector<std::uint8_t> Repeat(std::size_t n, std::uint8_t v) {
    return std::vector<std::uint8_t>(n, v);
}

std::vector<std::uint8_t> Concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

// The seed is fixed and std::mt19937 is specified by the standard, so a failing row comes back the
// same on each run. With mod 2 the bytes are just 0 and 1, which makes short repeats frequent.
std::vector<std::uint8_t> Random(std::size_t n, unsigned seed, unsigned mod = 256) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng() % mod);
    return v;
}

}  // namespace

TEST(PackBitsTest, SimpleRowsGiveTheExpectedBytes) {
    struct Case {
        std::vector<std::uint8_t> row, coded;
    };
    // A header below 0x80 announces header + 1 literal bytes; one above it announces 257 - header
    // copies of the next byte. So 0xFC (252) stands for 5 copies, 0xFD for 4 and 0x81 (129) for
    // 128. The 129th equal byte has to start again as a literal of one, {0, 9}.
    const Case cases[] = {
        {{7}, {0, 7}},
        {{1, 2, 3}, {2, 1, 2, 3}},
        {Repeat(5, 9), {0xFC, 9}},
        {Repeat(128, 9), {0x81, 9}},        // the longest run
        {Repeat(129, 9), {0x81, 9, 0, 9}},  // runs never pass 128
        {Concat({{1, 2}, Repeat(4, 3)}), {1, 1, 2, 0xFD, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(Pack(c.row), c.coded);
}

TEST(PackBitsTest, RowsDecodeWithLibtiff) {
    TempDir dir;
    const std::vector<std::uint8_t> rows[] = {
        Repeat(1, 0),
        Repeat(2, 255),
        Repeat(300, 17),
        Random(128, 1),
        Random(129, 2),
        Random(1000, 3),
        Random(777, 4, 2),  // many short runs
        Concat({Random(127, 5), Repeat(3, 1), Random(130, 6), Repeat(257, 4), {1, 1, 2, 2, 3}}),
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("row of " + std::to_string(row.size()));
        const auto coded = Pack(row);
        // The walk steps from header to header: header + 2 bytes over a literal block, 2 over a
        // run. A wrong step would take data for a header.
        for (std::size_t i = 0; i < coded.size();) {  // header bytes are never the no-op 0x80
            ASSERT_NE(coded[i], 0x80);
            i += coded[i] < 0x80 ? coded[i] + 2u : 2u;
        }
        // Three copies of the row, one strip: rows are coded one by one.
        const auto strip = Concat({coded, coded, coded});
        // Nothing separates the coded rows in the strip, so the comparison below also shows that
        // the code of one row yields exactly row.size() bytes.
        WriteRawTiff(dir.file("p.tif"), static_cast<int>(row.size()), 3, 8, 1,
                     PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS, 3, {strip});
        const auto decoded = DecodeStrips(dir.file("p.tif"));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, Concat({row, row, row}));
    }
}
