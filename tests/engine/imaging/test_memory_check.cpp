// SPDX-License-Identifier: GPL-3.0-or-later
// The memory check before a decoded image is allocated: reading MemAvailable, and the
// refusal when an image needs more than the machine can give.

#include <gtest/gtest.h>

#include "engine/imaging/engine_error.h"
#include "engine/imaging/memory_check.h"

namespace tess {
namespace {

TEST(MemoryCheck, ParsesMemAvailable) {
    struct Case {
        const char* text;
        std::uint64_t bytes;
    } cases[] = {
        {"MemTotal:       24680000 kB\nMemFree:        1000 kB\nMemAvailable:   2048 kB\n",
         2048u * 1024},
        {"MemAvailable: 1 kB", 1024},
        {"MemTotal:       24680000 kB\nMemFree:        1000 kB\n", 0},  // old kernels
        {"MemAvailable:   12 MB\n", 0},                                 // not its unit
        {"MemAvailable:   kB\n", 0},
        {"MemAvailable:   99999999999999999999999 kB\n", 0},
        {"XMemAvailable:   2048 kB\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseMemAvailable(c.text), c.bytes) << c.text;
    // This machine's own figure is there and plausible.
    EXPECT_GT(AvailableMemoryBytes(), 1u << 20);
}

TEST(MemoryCheck, RefusesWhatTheMachineCannotGive) {
    struct Case {
        std::uint64_t needed, available;
        bool refused;
    } cases[] = {
        {100, 0, false},  // unknown: let it through
        {100, 100, false},
        {101, 100, true},
        {3ull << 30, 1ull << 30, true},
    };
    for (const Case& c : cases) {
        if (!c.refused) {
            EXPECT_NO_THROW(RequireMemory(c.needed, c.available, "a test"));
            continue;
        }
        try {
            RequireMemory(c.needed, c.available, "an image of 32768 x 32768 pixels");
            ADD_FAILURE() << "expected a refusal";
        } catch (const EngineError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Not enough memory for an image of 32768 x "
                                                  "32768 pixels: it needs ",
                                                  0),
                      0u)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace tess
