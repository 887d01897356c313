// SPDX-License-Identifier: GPL-3.0-or-later
// A chunk that claims more bytes than the file holds is never allocated: before the
// image data the read fails, after it the photo loads without the chunk.

#include <gtest/gtest.h>

#include "engine/codecs/png_overlong_chunks.h"
#include "engine/codecs/reader_test.h"
#include "engine/imaging/engine_error.h"
#include "engine/imaging/limits.h"

namespace fixtures {
namespace {

using PngChunkLimits = ReaderTest;

TEST_F(PngChunkLimits, AnOverlongAncillaryChunkIsCutOff) {
    for (const OverlongCase& c : OverlongChunkCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = put("photo" + c.extension, c.bytes);
        tess::WriterParams p;
        tess::Image img;
        if (c.loads) {
            const tess::LoadResult r = ReadImage(path, {}, p, control, img);
            EXPECT_EQ(r.storedWidth, 5);
            EXPECT_EQ(img.width(), 5);
            EXPECT_EQ(img.height(), 3);
            EXPECT_TRUE(p.PngTexts.empty());
        } else {
            try {
                ReadImage(path, {}, p, control, img);
                ADD_FAILURE() << "expected an error";
            } catch (const tess::EngineError& e) {
                EXPECT_NE(std::string(e.what()).find("more than the file holds"), std::string::npos)
                    << e.what();
            }
        }
    }
}

TEST_F(PngChunkLimits, TextChunksAreBoundedInAllAndTheImageStillLoads) {
    // 24 chunks of 4 MB each (96 MB in all): the first few are kept, the rest dropped.
    // What is kept stays within the bound, one chunk's own cap (libpng's copy of the chunk
    // being read counts too) and the decoder's own 2 MB.
    // Chunks of 64 kB fill the bound to its last bytes: the image data still has room.
    for (const auto& [count, bytes] :
         {std::pair{24, std::size_t{4} << 20}, std::pair{900, std::size_t{64} << 10}}) {
        SCOPED_TRACE(count);
        const std::string path = put("texts.png", ManyTextChunksPng(count, bytes));
        tess::WriterParams p;
        tess::Image img;
        ReadImage(path, {}, p, control, img);
        EXPECT_EQ(img.width(), 5);
        EXPECT_EQ(img.height(), 3);
        std::size_t total = 0;
        for (const auto& [key, text] : p.PngTexts) total += text.size();
        EXPECT_GE(p.PngTexts.size(), 1u);
        EXPECT_LT(p.PngTexts.size(), static_cast<std::size_t>(count));
        EXPECT_LE(total, tess::limits::kPngAncillaryBytes + tess::limits::kPngMaxChunkBytes +
                             (std::size_t{2} << 20));
    }
}

}  // namespace
}  // namespace fixtures
