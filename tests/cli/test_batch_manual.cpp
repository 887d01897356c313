// SPDX-License-Identifier: GPL-3.0-or-later
// The manual and the man page describe every option that `tessarine-batch --help` lists.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "cli/batch_arguments.h"

namespace {

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// "-o", "--resize-preset", "--color": the options as the help text names them.
QSet<QString> OptionsOf(const QString& text) {
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
    QSet<QString> names;
    for (const QRegularExpressionMatch& m : option.globalMatch(text)) names.insert(m.captured(1));
    return names;
}

TEST(BatchManualTest, ManualAndManPageNameEveryOptionOfTheHelpText) {
    const QString source = QStringLiteral(TESSARINE_SOURCE_DIR);
    const QString manual = ReadText(source + QStringLiteral("/docs/tessarine.html"));
    // A man page writes dashes "\-" and switches fonts with "\fB", "\fI", "\fR".
    static const QRegularExpression fontSwitch(QStringLiteral("\\\\f[BIRP]"));
    const QString manPage = ReadText(source + QStringLiteral("/packaging/tessarine-batch.1"))
                                .replace(QStringLiteral("\\-"), QStringLiteral("-"))
                                .remove(fontSwitch);
    ASSERT_FALSE(manual.isEmpty());
    ASSERT_FALSE(manPage.isEmpty());
    const QSet<QString> options = OptionsOf(tess::cli::HelpText());
    ASSERT_TRUE(options.contains(QStringLiteral("--settings")));  // the pattern finds them
    ASSERT_TRUE(options.contains(QStringLiteral("-o")));
    const QSet<QString> inManual = OptionsOf(manual);
    const QSet<QString> inManPage = OptionsOf(manPage);
    for (const QString& name : options) {
        EXPECT_TRUE(inManual.contains(name))
            << name.toStdString() << " is missing from docs/tessarine.html";
        EXPECT_TRUE(inManPage.contains(name))
            << name.toStdString() << " is missing from tessarine-batch.1";
    }
}

}  // namespace
