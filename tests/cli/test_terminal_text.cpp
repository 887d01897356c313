// SPDX-License-Identifier: GPL-3.0-or-later
// What the batch command's terminal log makes of names with control characters.

#include <gtest/gtest.h>

#include <QString>

#include "cli/terminal_sink.h"

namespace {

TEST(TerminalText, ControlCharactersAreEscapedAsLsShowsThem) {
    struct Case {
        QString text;
        const char* shown;
    };
    const Case cases[] = {
        {QStringLiteral("[01] Processing a\nb.jpg... OK"), "[01] Processing a\\nb.jpg... OK"},
        {QStringLiteral("tab\there, cr\r, bell\a"), "tab\\there, cr\\r, bell\\a"},
        {QStringLiteral("esc \x1b[31m red"), "esc \\033[31m red"},
        {QString::fromUtf8("del \x7f and C1 \xc2\x9b"), "del \\177 and C1 \\302\\233"},
        // Printable text passes unchanged, backslashes and characters beyond the BMP too.
        {QString::fromUtf8("caf\xc3\xa9 \\n \xf0\x9f\x93\xb7.jpg"),
         "caf\xc3\xa9 \\n \xf0\x9f\x93\xb7.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(tess::cli::TerminalText(c.text), QByteArray(c.shown));
}

}  // namespace
