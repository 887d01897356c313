// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>
#include <cerrno>
#include <exception>
#include <string>

#include "engine/codecs/safe_file.h"
#include "engine/imaging/engine_error.h"
#include "util/paths.h"

namespace tess {

namespace {

constexpr char16_t kCR = 0x000D;
constexpr char16_t kLF = 0x000A;

// Windows-1252 at 0x80..0x9F; the five bytes it leaves undefined keep their C1
// control code points, as Windows' own conversion does. Everything else is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromCp1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[i] = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
    }
    return text;
}

// UTF-16 code units after a mark: whole units only, a final odd byte ignored.
QString FromUtf16(QByteArrayView bytes, bool bigEndian) {
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    if (bigEndian)
        qFromBigEndian<char16_t>(bytes.data(), units, text.data());
    else
        qFromLittleEndian<char16_t>(bytes.data(), units, text.data());
    return text;
}

// The bytes before the first NUL byte: a NUL ends the text.
QByteArrayView UntilNul(QByteArrayView bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

QString Decode(QByteArrayView bytes) {
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        return FromUtf16(bytes.sliced(2), false);
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFE && uchar(bytes[1]) == 0xFF)
        return FromUtf16(bytes.sliced(2), true);
    const bool utf8Mark = bytes.size() >= 3 && uchar(bytes[0]) == 0xEF && uchar(bytes[1]) == 0xBB &&
                          uchar(bytes[2]) == 0xBF;
    const QByteArrayView body = UntilNul(utf8Mark ? bytes.sliced(3) : bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(body);
    // Without a mark, text that is not valid UTF-8 is taken as the Windows code
    // page that editors of such files most often used.
    if (!utf8Mark && utf8.hasError()) text = FromCp1252(body);
    return text;
}

// Appends the lines of text to lines; false, leaving lines incomplete, when there
// are more than maxLines (-1: no limit).
bool SplitLines(QString text, QStringList& lines, qsizetype maxLines) {
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0) text.truncate(nul);
    const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && s[i] != kCR && s[i] != kLF) continue;
        if (i == n && start == n) break;  // a final break starts no line
        if (maxLines >= 0 && lines.size() == maxLines) return false;
        lines.append(text.sliced(start, i - start));
        if (i < n && s[i] == kCR && i + 1 < n && s[i + 1] == kLF) ++i;
        start = i + 1;
    }
    return true;
}

// A reason as the error box shows it, after ". ": a sentence of its own.
QString Sentence(const std::string& reason) {
    QString text = QString::fromLocal8Bit(reason);
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// What the system says about errno err, in the engine's plain words.
QString SystemReason(int err) {
    return Sentence(SystemErrorText(err));
}

QString OpenError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString CreateError(const QString& path, const QString& reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

// The system's reason at the end of a SafeFile message, "...: <reason>"; the reason
// texts hold no ": " themselves.
QString SafeFileReason(const std::string& message) {
    const auto at = message.rfind(": ");
    return Sentence(at == std::string::npos ? message : message.substr(at + 2));
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

bool Fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

}  // namespace

QString ProjectWindowTitle(const QString& projectPath) {
    const QString app = QStringLiteral("Corvisk Tessarine");
    if (projectPath.isEmpty()) return app;
    return FileNameOfPath(projectPath) + QStringLiteral(" - ") + app;
}

qsizetype FirstUnstorablePath(const QStringList& paths) {
    for (qsizetype i = 0; i < paths.size(); ++i)
        if (paths[i].contains(QChar(kCR)) || paths[i].contains(QChar(kLF))) return i;
    return -1;
}

QByteArray ProjectFileBytes(const QStringList& paths) {
    qsizetype units = 1;
    for (const QString& p : paths) units += p.size() + 2;
    QByteArray bytes(units * 2, Qt::Uninitialized);
    char* out = bytes.data();
    auto put = [&out](const char16_t* data, qsizetype count) {
        qToLittleEndian<char16_t>(data, count, out);
        out += count * 2;
    };
    static constexpr char16_t kMark[] = {0xFEFF};
    static constexpr char16_t kBreak[] = {kCR, kLF};
    put(kMark, 1);
    for (const QString& p : paths) {
        put(reinterpret_cast<const char16_t*>(p.utf16()), p.size());
        put(kBreak, 2);
    }
    return bytes;
}

QStringList ProjectFileLines(QByteArrayView bytes) {
    QStringList lines;
    SplitLines(Decode(bytes), lines, -1);
    return lines;
}

bool WriteProjectFile(const QString& path, const QStringList& paths, QString* error) {
    if (const qsizetype bad = FirstUnstorablePath(paths); bad >= 0)
        return Fail(
            error,
            CreateError(path, QStringLiteral(
                                  "The photo \"%1\" has a line break in its path, which a project "
                                  "file cannot hold; rename that file or remove it from the list")
                                  .arg(paths[bad])));
    // The rename below would replace a file whatever its permissions; a file
    // without any write permission is kept as its owner marked it, for root too.
    const QFileInfo info(path);
    constexpr QFile::Permissions kAnyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (info.isFile() && (!info.isWritable() || !(info.permissions() & kAnyWrite)))
        return Fail(error, CreateError(path, SystemReason(EACCES)));

    const std::string target = QFile::encodeName(path).toStdString();
    try {
        const QByteArray bytes = ProjectFileBytes(paths);
        SafeFile file(target);
        file.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        file.commit();
    } catch (const std::exception& e) {
        return Fail(error, CreateError(path, SafeFileReason(e.what())));
    }
    return true;
}

bool ReadProjectFile(const QString& path, QStringList& lines, QString* error) {
    lines.clear();
    const QString tooLarge = OpenError(
        path, QStringLiteral("The file is larger than %1 MB, more than a project file can be")
                  .arg(kMaxProjectFileBytes / (1024 * 1024)));
    // Not blocking, so that a pipe or a device under the name cannot hang the open.
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return Fail(error, OpenError(path, SystemReason(errno)));
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return Fail(error, OpenError(path, SystemReason(errno)));
    if (!S_ISREG(st.st_mode))
        return Fail(error, OpenError(path, QStringLiteral("It is not a file")));
    if (st.st_size > kMaxProjectFileBytes) return Fail(error, tooLarge);

    // One byte more than the size shows a file that grew meanwhile; it is read on
    // up to one byte beyond the limit.
    QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        const ssize_t n =
            ::read(file.fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Fail(error, OpenError(path, SystemReason(errno)));
        if (n == 0) break;
        got += n;
        if (got > kMaxProjectFileBytes) return Fail(error, tooLarge);
        if (got == bytes.size()) bytes.resize(qMin<qint64>(got * 2, kMaxProjectFileBytes + 1));
    }
    bytes.truncate(got);

    if (!SplitLines(Decode(bytes), lines, kMaxProjectFileLines)) {
        lines.clear();
        return Fail(error, OpenError(path, QStringLiteral("The file holds more than %1 lines, "
                                                          "more than a project file can have")
                                               .arg(kMaxProjectFileLines)));
    }
    return true;
}

}  // namespace tess
