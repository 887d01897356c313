// SPDX-License-Identifier: GPL-3.0-or-later
#include "processing/name_template.h"

#include <ctime>
#include <string>

namespace tess {

namespace {

// Builds a photo's new base name by scanning a template from left to right and replacing the
// tokens it knows with facts the caller has gathered. A caller can first ask which facts the
// template needs, fill those in, and then expand it. Text that isn't a valid token passes through
// unchanged, so a mistyped template still yields a name.
constexpr const char* kDefaultDateFormat = "%Y-%m-%d";
// A padding beyond any running number a list can reach; wider asks are taken as this.
constexpr int kMaxPadding = 20;

QString FormatDate(const QDateTime& taken, const QString& format) {
    if (!taken.isValid()) return {};
    const QDate d = taken.date();
    const QTime t = taken.time();
    std::tm tm{};
    // The C structure counts years from 1900 and both months and days of the year from 0. Qt
    // numbers Sunday 7, which the remainder below turns into the 0 that strftime expects.
    tm.tm_year = d.year() - 1900;
    tm.tm_mon = d.month() - 1;
    tm.tm_mday = d.day();
    tm.tm_hour = t.hour();
    tm.tm_min = t.minute();
    tm.tm_sec = t.second();
    tm.tm_wday = d.dayOfWeek() % 7;
    tm.tm_yday = d.dayOfYear() - 1;
    tm.tm_isdst = -1;
    const std::string fmt = format.toStdString();
    if (fmt.empty()) return {};
    char buffer[512];
    // strftime returns 0 when the text and its final NUL do not fit, and the buffer is then
    // unspecified. Using the returned length makes such a date empty.
    const std::size_t length = std::strftime(buffer, sizeof buffer, fmt.c_str(), &tm);
    return QString::fromUtf8(buffer, static_cast<qsizetype>(length));
}

// The value of one token (the text between "{" and "}"); false for an unknown token.
bool TokenValue(const QString& token, const NameFacts& facts, QString& value) {
    // Only the first colon separates, so {date:%H:%M} passes "%H:%M" on as its format.
    const qsizetype colon = token.indexOf(u':');
    const QString key = colon < 0 ? token : token.left(colon);
    const QString argument = colon < 0 ? QString() : token.mid(colon + 1);
    if (key == u"name" && colon < 0) {
        value = facts.name;
    } else if (key == u"n") {
        int width = 0;
        if (colon >= 0) {
            bool ok = false;
            width = argument.toInt(&ok);
            // toInt accepts a sign, so signs are refused separately: {n:+3} stays as text, while
            // {n:3} turns 7 into 007.
            if (!ok || width < 0 || argument.startsWith(u'+') || argument.startsWith(u'-'))
                return false;
        }
        value = QStringLiteral("%1").arg(facts.n, qMin(width, kMaxPadding), 10, QLatin1Char('0'));
    } else if (key == u"date") {
        value =
            FormatDate(facts.taken, colon < 0 ? QString::fromLatin1(kDefaultDateFormat) : argument);
    } else if (key == u"width" && colon < 0) {
        value = QString::number(facts.widthPx);
    } else if (key == u"height" && colon < 0) {
        value = QString::number(facts.heightPx);
    } else if (key == u"camera" && colon < 0) {
        value = facts.camera;
    } else if (key == u"folder" && colon < 0) {
        value = facts.folder;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool IsNameTemplate(const QString& text) {
    return text.contains(u'{');
}

TemplateNeeds NeedsOfTemplate(const QString& text) {
    TemplateNeeds needs;
    // No closing brace is searched for, because a format may follow the word.
    needs.date = text.contains(QStringLiteral("{date"));
    needs.size =
        text.contains(QStringLiteral("{width}")) || text.contains(QStringLiteral("{height}"));
    needs.camera = text.contains(QStringLiteral("{camera}"));
    return needs;
}

QString FileNameSafe(QString text) {
    text.replace(u'/', u'_');
    text.replace(QChar(u'\0'), u'_');
    return text;
}

QString ExpandNameTemplate(const QString& text, const NameFacts& facts) {
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != u'{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text.at(i + 1) == u'{') {
            out += u'{';
            i += 2;
            continue;
        }
        const qsizetype close = text.indexOf(u'}', i + 1);
        QString value;
        if (close < 0 || !TokenValue(text.mid(i + 1, close - i - 1), facts, value)) {
            // Only the brace is consumed, so a token further on is still found: with number 5,
            // "{x{n}" becomes "{x5".
            out += c;  // no token here: the brace is text
            ++i;
            continue;
        }
        out += value;
        i = close + 1;
    }
    // Cleaning comes after expansion because values can bring in slashes too, as {date:%d/%m}
    // does.
    out = FileNameSafe(out);
    return out.isEmpty() ? FileNameSafe(facts.name) : out;
}

QDateTime DateFromExif(const QString& text) {
    // "YYYY:MM:DD HH:MM:SS"; some cameras pad with NULs or blanks, and "0000:00:00 ..."
    // stands for no date.
    const QDateTime dt =
        QDateTime::fromString(text.trimmed().left(19), QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return dt.isValid() ? dt : QDateTime();
}

}  // namespace tess
