// SPDX-License-Identifier: GPL-3.0-or-later
// A result made in memory (ResultFileRules::memory): every writer gives the bytes it writes
// to a file, nothing is created or replaced in the target's folder, and a failed or
// aborted write leaves the memory as it was.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/codecs/image_format.h"
#include "engine/codecs/image_writer.h"
#include "engine/codecs/safe_file.h"
#include "engine/imaging/engine_error.h"
#include "writer_test_support.h"

using namespace tess;
using namespace writer_test;

namespace {

// Big enough for several rows of progress and, in TIFF, several strips patched afterwards.
Image Sample() {
    return Doubled(Doubled(Glyph(61, 37)));
}

using MemoryResult = ScratchDir;

}  // namespace

TEST_F(MemoryResult, EveryWriterGivesTheBytesOfItsFile) {
    const Image image = Sample();
    std::size_t written = 0;
    for (const FormatEntry& entry : FormatTable()) {
        if (!entry.write) continue;  // read only
        const ImageFormat format = entry.format;
        SCOPED_TRACE(entry.name);
        ++written;
        const std::string name = std::string("out") + OutputExtension(format);
        WriterParams fileParams;
        EngineControl fileControl;
        WriteImage(format, image, fileParams, path(name), fileControl);

        std::vector<std::uint8_t> bytes;
        WriterParams memoryParams;
        EngineControl memoryControl;
        memoryControl.resultFile.memory = &bytes;
        WriteImage(format, image, memoryParams, path("memory" + name), memoryControl);

        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, Slurp(path(name)));
        EXPECT_FALSE(fs::exists(path("memory" + name)));
    }
    // The files written to disk and nothing else: no temporary file of the memory results.
    EXPECT_GE(written, 8u);
    EXPECT_EQ(entries(), written);
}

TEST_F(MemoryResult, TouchesNoFolderAndNoExistingTarget) {
    const Image image = Sample();
    std::ofstream(path("taken.png")) << "old";
    // What a killed run may leave beside it; only a real result of the name removes it.
    std::ofstream(path(".taken.png.AbC123")) << "left";
    bool asked = false;
    std::vector<std::uint8_t> bytes;
    WriterParams params;
    EngineControl control;
    control.resultFile.memory = &bytes;
    control.resultFile.beforeReplace = [&asked](const std::string&) { asked = true; };
    WritePng(image, params, path("taken.png"), control);
    EXPECT_FALSE(bytes.empty());
    EXPECT_FALSE(asked);
    EXPECT_EQ(Slurp(path("taken.png")), std::vector<std::uint8_t>({'o', 'l', 'd'}));
    EXPECT_TRUE(fs::exists(path(".taken.png.AbC123")));
    // A folder that does not exist is not needed either.
    std::vector<std::uint8_t> second;
    control.resultFile.memory = &second;
    WriteJpeg(image, params, path("no/such/folder/out.jpg"), control);
    EXPECT_FALSE(second.empty());
    EXPECT_FALSE(fs::exists(path("no")));
    EXPECT_EQ(entries(), 2u);
}

TEST_F(MemoryResult, AnAbortedWriteLeavesTheMemoryAsItWas) {
    std::vector<std::uint8_t> bytes = {1, 2, 3};
    WriterParams params;
    EngineControl control;
    control.resultFile.memory = &bytes;
    control.abort.store(true);
    EXPECT_THROW(WriteTiff(Sample(), params, path("out.tif"), control), EngineAborted);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>({1, 2, 3}));
    // Without commit nothing is handed over.
    {
        SafeFile file(path("plain.bin"), control.resultFile);
        file.write("abc", 3);
    }
    EXPECT_EQ(bytes, std::vector<std::uint8_t>({1, 2, 3}));
    EXPECT_EQ(entries(), 0u);
}
