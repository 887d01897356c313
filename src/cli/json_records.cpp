// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_records.h"

#include <QStringDecoder>

#include "util/paths.h"

namespace tess::cli {

namespace {

// Works byte by byte: in UTF-8 each byte of a multi-byte character is 0x80 or above, so none
// matches an escape and they are copied unchanged. The input must already be valid UTF-8.
QByteArray JsonOfUtf8(const QByteArray& utf8) {
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out.append('"');
    for (const char c : utf8) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the < 0x20 test
        // below.
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out.append("\\\"");
                break;
            case '\\':
                out.append("\\\\");
                break;
            case '\n':
                out.append("\\n");
                break;
            case '\r':
                out.append("\\r");
                break;
            case '\t':
                out.append("\\t");
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    out.append(QByteArray("\\u00") +
                               QByteArray::number(u, 16).rightJustified(2, '0'));
                } else {
                    out.append(c);
                }
        }
    }
    out.append('"');
    return out;
}

bool IsUtf8(const QByteArray& bytes) {
    // Stateless makes a sequence cut off at the end an error, instead of keeping it for a next
    // call. hasError is meaningful only after decode has run.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

}  // namespace

QByteArray JsonString(const QString& text) {
    return JsonOfUtf8(text.toUtf8());
}

// The test is made on the file system's bytes from LocalPath, not on the QString. The key is
// inserted unescaped, so it must need no escaping.
QByteArray JsonPathFields(const char* key, const QString& path) {
    const std::string local = LocalPath(path);
    const QByteArray bytes(local.data(), static_cast<qsizetype>(local.size()));
    QByteArray out = QByteArray("\"") + key + "\": ";
    if (IsUtf8(bytes)) return out + JsonOfUtf8(bytes);
    // A lone byte 0xE9 becomes U+00E9, written as the UTF-8 bytes C3 A9; encoding that character
    // as Latin-1 gives E9 again.
    return out + JsonOfUtf8(QString::fromLatin1(bytes).toUtf8()) + ", \"" + key +
           "_bytes\": \"latin1\"";
}

QByteArray PhotoRecordLine(const PhotoRecord& r) {
    QByteArray line = "{\"index\": " + QByteArray::number(r.index) + ", " +
                      JsonPathFields("source", r.source) + ", " +
                      JsonPathFields("target", r.target) + ", \"status\": " + JsonString(r.status);
    // Each optional field brings its own leading comma, so any of them can be absent and the
    // object stays valid.
    if (!r.reason.isEmpty()) line += ", \"reason\": " + JsonString(r.reason);
    // A planned photo without flags still gets an empty array, "flags": [].
    if (r.status == u"planned") {
        QByteArrayList flags;
        for (const QString& flag : r.flags) flags.append(JsonString(flag));
        line += ", \"flags\": [" + flags.join(", ") + "]";
    }
    if (r.hasResult) {
        line += ", \"width\": " + QByteArray::number(r.width) +
                ", \"height\": " + QByteArray::number(r.height) +
                ", \"bytes\": " + QByteArray::number(r.bytes);
    }
    // A time of 0 is written; only negative values drop the field.
    if (r.ms >= 0) line += ", \"ms\": " + QByteArray::number(r.ms);
    return line + "}";
}

// Seconds have three fixed decimals, so 12.5 is written as 12.500 and never with an exponent.
QByteArray SummaryLine(const RunSummary& s) {
    return "{\"summary\": {\"ok\": " + QByteArray::number(s.ok) +
           ", \"error\": " + QByteArray::number(s.error) +
           ", \"skipped\": " + QByteArray::number(s.skipped) +
           ", \"seconds\": " + QByteArray::number(s.seconds, 'f', 3) + "}}";
}

}  // namespace tess::cli
