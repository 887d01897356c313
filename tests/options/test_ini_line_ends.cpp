// SPDX-License-Identifier: GPL-3.0-or-later
// Line ends of the INI text: a rewrite keeps every line it does not change byte for byte,
// carriage returns included, and writing what was read is a fixed point.

#include <gtest/gtest.h>

#include "options/ini_file.h"

namespace tess {
namespace {

TEST(IniLineEnds, RewritesKeepEveryReturnAndAreAFixedPoint) {
    struct Case {
        const char* name;
        QByteArray text;
        QByteArray written;  // after one setValue of a new key
    } cases[] = {
        {"LF file", "; c\n[A]\nk=1\n", "; c\n[A]\nk=1\nnew=x\n"},
        {"CRLF file", "; c\r\n[A]\r\nk=1\r\n", "; c\r\n[A]\r\nk=1\r\nnew=x\r\n"},
        {"LF file with a CRLF line", "; c\n[A]\r\nk=1\n", "; c\n[A]\r\nk=1\nnew=x\n"},
        {"LF file, a line ending in two returns", "; c\n[A]\r\r\nk=1\n",
         "; c\n[A]\r\r\nk=1\nnew=x\n"},
        {"CRLF file, a line ending in two returns", "[A]\r\n; c\r\r\n",
         "[A]\r\nnew=x\r\n; c\r\r\n"},
        {"CRLF file with an LF line: written with the file's line end", "[A]\r\nk=1\n",
         "[A]\r\nk=1\r\nnew=x\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::fromText(c.text);
        EXPECT_EQ(ini.value("A", "k").value_or("?"), c.text.contains("k=1") ? "1" : "?");
        ini.setValue("A", "new", "x");
        const QByteArray once = ini.toText();
        EXPECT_EQ(once, c.written);
        EXPECT_EQ(IniFile::fromText(once).toText(), once);
    }
}

}  // namespace
}  // namespace tess
