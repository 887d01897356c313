// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/paths.h"

#include <sys/stat.h>
#include <unistd.h>

namespace tess {

namespace {

// Converts between path texts and the file system's bytes, and asks the system about files. A path
// text reaches stat and access as the bytes LocalPath makes of it; PathFromLocal goes the other
// way, and both use kEscapedByteBase, so a byte outside UTF-8 comes back unchanged. The tests that
// take a QString go through StatPath, which answers an empty path with false without a system
// call, while FileIdOfLocal calls stat itself because its path is bytes already. Nothing is kept
// between calls, so an answer holds only for the moment it was given.
bool StatPath(const QString& path, struct stat& st) {
    if (path.isEmpty()) return false;
    return ::stat(LocalPath(path).c_str(), &st) == 0;
}

constexpr char16_t kEscapedByteBase = 0xDC00;  // + the byte (0x80..0xFF)

// The length of the valid UTF-8 sequence at p (at most n bytes), with its code point;
// 0 when the bytes there are no valid sequence (overlong forms and surrogates included).
int Utf8Sequence(const unsigned char* p, std::size_t n, char32_t& code) {
    const unsigned char lead = p[0];
    int length = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, so the range starts at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, minimum = 0x80, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, minimum = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, minimum = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop: a sequence cut off by the end of the buffer would otherwise be
    // read past it.
    if (n < static_cast<std::size_t>(length)) return 0;
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    // Catches what the lead byte cannot show: E0 80 80 decodes to 0, below its minimum of 0x800,
    // and ED A0 80 decodes to the surrogate 0xD800.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

QString FileNameOfPath(const QString& path) {
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString ExtensionOfName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last slash belongs to a folder: "a.b/c" has its dot at 1 and its slash at
    // 3, so it has no extension.
    if (dot < 0 || dot < name.lastIndexOf(u'/')) return {};
    return name.mid(dot);
}

QString AsciiUpper(const QString& text) {
    QString up = text;
    for (QChar& c : up) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    }
    return up;
}

QString ExcludeTrailingSeparator(const QString& path) {
    // The root "/" becomes an empty text.
    return path.endsWith(u'/') ? path.chopped(1) : path;
}

std::string LocalPath(const QString& path) {
    std::string out;
    out.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        // Must precede the surrogate tests, which would turn these units into U+FFFD. A low
        // surrogate that completes a pair never gets here, as ++i below consumes it with its high
        // half; a lone U+DCE9 gives the byte 0xE9.
        if (unit >= kEscapedByteBase + 0x80 && unit <= kEscapedByteBase + 0xFF) {
            out.push_back(static_cast<char>(unit - kEscapedByteBase));
            continue;
        }
        char32_t code = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() &&
            path.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(unit, path.at(++i).unicode());
        } else if (QChar::isSurrogate(unit)) {
            code = 0xFFFD;  // no name decodes to it; written as Qt would
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

QString PathFromLocal(const char* bytes, std::size_t size) {
    QString text;
    text.reserve(static_cast<qsizetype>(size));
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size;) {
        if (p[i] < 0x80) {
            text.append(QChar(static_cast<char16_t>(p[i++])));
            continue;
        }
        char32_t code = 0;
        const int length = Utf8Sequence(p + i, size - i, code);
        if (length == 0) {
            // Only one byte is consumed, so decoding starts afresh at the next: E9 41 gives U+DCE9
            // and then "A".
            text.append(QChar(static_cast<char16_t>(kEscapedByteBase + p[i++])));
            continue;
        }
        const char32_t codes[1] = {code};
        text.append(QString::fromUcs4(codes, 1));
        i += static_cast<std::size_t>(length);
    }
    return text;
}

QString PathFromLocal(const std::string& bytes) {
    return PathFromLocal(bytes.data(), bytes.size());
}

bool IsExistingFile(const QString& path) {
    struct stat st {};
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

bool IsReadableFile(const QString& path) {
    return IsExistingFile(path) && ::access(LocalPath(path).c_str(), R_OK) == 0;
}

bool IsExistingFolder(const QString& path) {
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

FileId FileIdOf(const QString& path) {
    struct stat st {};
    if (!StatPath(path, st)) return kNoFileId;
    return FileId{st.st_dev, st.st_ino};
}

FileId FileIdOfLocal(const char* localPath) {
    struct stat st {};
    if (::stat(localPath, &st) != 0) return kNoFileId;
    return FileId{st.st_dev, st.st_ino};
}

}  // namespace tess
