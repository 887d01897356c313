// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: the input is read as the file, written back, and read again.
// Properties: what was read comes back the same (read -> write -> read is a fixed point:
// the same options, but for what a line cannot hold, a carriage return inside a value,
// which is written as a blank; then exactly, and a second write changes no byte), and
// lines the program does not own (comments, other sections, text that is no entry) are
// kept byte for byte and in order.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <cstdint>
#include <cstdio>

#include "fuzz_input_file.h"
#include "options/job_options.h"
#include "options/settings_file.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> LinesOf(QByteArray text) {
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& l : lines) {
        if (l.endsWith('\r')) l.chop(1);
    }
    return lines;
}

// The lines of the input that a rewrite must keep: every line outside the first
// [General] and the first [Output] section, and every line in them that is no entry.
QList<QByteArray> OwnedByOthers(const QByteArray& text) {
    QList<QByteArray> kept;
    bool seenGeneral = false, seenOutput = false, inOwned = false;
    for (const QByteArray& line : LinesOf(text)) {
        const QByteArray t = line.trimmed();
        const bool comment = t.isEmpty() || t.startsWith(';') || t.startsWith('#');
        if (!comment && t.startsWith('[')) {
            const qsizetype close = t.indexOf(']');
            if (close > 0) {
                const QByteArray name = t.mid(1, close - 1).trimmed().toLower();
                inOwned = false;
                if (name == "general" && !seenGeneral) inOwned = seenGeneral = true;
                if (name == "output" && !seenOutput) inOwned = seenOutput = true;
            }
            kept.append(line);
            continue;
        }
        const qsizetype equals = t.indexOf('=');
        const bool entry = !comment && equals > 0 && !t.left(equals).trimmed().isEmpty();
        if (!entry || !inOwned) kept.append(line);
    }
    return kept;
}

bool IsSubsequence(const QList<QByteArray>& part, const QList<QByteArray>& whole) {
    qsizetype at = 0;
    for (const QByteArray& line : part) {
        while (at < whole.size() && whole[at] != line) ++at;
        if (at == whole.size()) return false;
        ++at;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QString path = QString::fromStdString(fuzzing::ScratchPath("settings.ini"));
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!fuzzing::WriteFile(path.toStdString(), data, size)) return 0;
    tess::JobOptions first;
    if (!tess::LoadSettings(path, first)) return 0;
    if (!tess::SaveSettings(path, first)) return 0;
    const QByteArray written = ReadFile(path);
    tess::JobOptions second;
    if (!tess::LoadSettings(path, second)) fuzzing::Fail("the written file does not read");
    if (tess::SettingsText(second) != tess::SettingsText(first)) {
        fuzzing::Fail("read -> write -> read changed an option");
    }
    if (!tess::SaveSettings(path, second)) fuzzing::Fail("the second write failed");
    if (const QByteArray again = ReadFile(path); again != written) {
        std::fprintf(stderr, "first write:  %s\nsecond write: %s\n",
                     written.toPercentEncoding(" =[];#").constData(),
                     again.toPercentEncoding(" =[];#").constData());
        fuzzing::Fail("a second write changed the file");
    }
    tess::JobOptions third;
    if (!tess::LoadSettings(path, third) || !(third == second)) {
        fuzzing::Fail("the written file is no fixed point");
    }
    if (!IsSubsequence(OwnedByOthers(input), LinesOf(written))) {
        fuzzing::Fail("a line the program does not own was changed or lost");
    }
    QFile::remove(path);
    return 0;
}
