// SPDX-License-Identifier: GPL-3.0-or-later
// The newer formats' libraries opened on first use: a table of functions bound by name,
// and what a reader or writer is told when the library or one of its functions is missing.

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "engine/codecs/codec_library.h"

namespace tess::detail {
namespace {

struct ZlibFunctions {
    decltype(&::zlibVersion) zlibVersion = nullptr;
    decltype(&::zlibVersion) tessarineNoSuchFunction = nullptr;
};

void BindVersion(ZlibFunctions& t, const LibrarySymbols& s) {
    s.bind(t.zlibVersion, "zlibVersion");
}
void BindMissing(ZlibFunctions& t, const LibrarySymbols& s) {
    s.bind(t.zlibVersion, "zlibVersion");
    s.bind(t.tessarineNoSuchFunction, "tessarine_no_such_function");
}

std::string MessageOf(const LoadedFunctions<ZlibFunctions>& functions) {
    try {
        functions.get();
    } catch (const CodecLibraryMissing& e) {
        return e.what();
    }
    return {};
}

TEST(CodecLibrary, BindsTheFunctionsOfALibraryByName) {
    const LoadedFunctions<ZlibFunctions> functions("test", {"libz.so.1"}, BindVersion);
    ASSERT_EQ(MessageOf(functions), "");
    EXPECT_STREQ(functions.get().zlibVersion(), zlibVersion());
}

TEST(CodecLibrary, AMissingLibraryOrFunctionIsToldOnEveryUse) {
    struct Case {
        std::initializer_list<const char*> sonames;
        void (*bind)(ZlibFunctions&, const LibrarySymbols&);
        std::string expected;  // the start of the message, and a part that names the cause
        std::string cause;
    };
    const Case cases[] = {
        {{"libtessarine-missing.so.0"},
         BindVersion,
         "the test library could not be loaded (",
         "libtessarine-missing.so.0"},
        {{"libz.so.1", "libtessarine-missing.so.0"},
         BindVersion,
         "the test library could not be loaded (",
         "libtessarine-missing.so.0"},
        {{"libz.so.1"},
         BindMissing,
         "the test library could not be loaded (",
         "it has no function tessarine_no_such_function)"},
    };
    for (const Case& c : cases) {
        const LoadedFunctions<ZlibFunctions> functions("test", c.sonames, c.bind);
        for (int use = 0; use < 2; ++use) {
            const std::string message = MessageOf(functions);
            EXPECT_EQ(message.rfind(c.expected, 0), 0u) << message;
            EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace tess::detail
