// SPDX-License-Identifier: GPL-3.0-or-later
// Names as the file system holds them, bytes, to text and back: every byte string survives
// the trip, UTF-8 names are the text Qt gives them, and the bytes that are not UTF-8 are
// held apart from any character a name could decode to.

#include <gtest/gtest.h>

#include <QString>
#include <string>

#include "util/paths.h"

namespace tess {
namespace {

TEST(LocalNames, EveryByteStringSurvivesTheTripToTextAndBack) {
    const struct {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"plain/ascii name.jpg", true},
        {"/photos/caf\xC3\xA9.jpg", true},       // UTF-8 é
        {"\xF0\x9F\x93\xB7 camera.jpg", true},   // four bytes
        {"/photos/caf\xE9.jpg", false},          // Latin-1 é
        {"cut short \xC3", false},               // a sequence missing its last byte
        {"overlong \xC0\xAF slash", false},      // "/" written in two bytes
        {"surrogate \xED\xA0\x80 half", false},  // U+D800 written in UTF-8
        {"beyond \xF4\x90\x80\x80 U+10FFFF", false},
        {std::string("\xFF\xFE\x80\x00 nul", 8), false},
        {"mixed \xC3\xA9 and \xE9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString text = PathFromLocal(c.bytes);
        EXPECT_EQ(LocalPath(text), c.bytes);
        if (c.utf8) {
            EXPECT_EQ(text,
                      QString::fromUtf8(c.bytes.data(), static_cast<qsizetype>(c.bytes.size())));
        }
    }
    // A byte that is not UTF-8 is the lone surrogate U+DC80 + (byte - 0x80), nothing else.
    EXPECT_EQ(PathFromLocal(std::string("a\xE9")), QStringLiteral("a") + QChar(0xDCE9));
    EXPECT_NE(PathFromLocal(std::string("\xE9")), PathFromLocal(std::string("\xC3\xA9")));
}

}  // namespace
}  // namespace tess
