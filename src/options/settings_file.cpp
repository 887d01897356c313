// SPDX-License-Identifier: GPL-3.0-or-later
#include "options/settings_file.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <optional>
#include <type_traits>
#include <variant>

#include "options/ini_file.h"

namespace tess {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kOutput = QStringLiteral("Output");

// A setting: its section, its key (the field's name) and the field it holds.
// The default of every key is the field's value in a default JobOptions.
struct SettingKey {
    const QString& section;
    const char* key;
    std::variant<bool JobOptions::*, qint16 JobOptions::*, qint32 JobOptions::*,
                 QString JobOptions::*>
        field;
};

// The one table of keys, in the write order, which is also the layout of a
// fresh file (a key added later goes last, so that older files gain it at the end
// of their section). Fields are independent of each other, so reading in this order
// gives the same record as any other.
const std::array<SettingKey, 49> kKeys{{
    {kGeneral, "Output", &JobOptions::Output},
    {kGeneral, "ResizeItem", &JobOptions::ResizeItem},
    {kGeneral, "ConvertItem", &JobOptions::ConvertItem},
    {kGeneral, "RenameText", &JobOptions::RenameText},
    {kGeneral, "Resize", &JobOptions::Resize},
    {kGeneral, "Convert", &JobOptions::Convert},
    {kGeneral, "Rename", &JobOptions::Rename},
    {kGeneral, "CustomHeight", &JobOptions::CustomHeight},
    {kGeneral, "CustomWidth", &JobOptions::CustomWidth},
    {kGeneral, "Update", &JobOptions::Update},
    {kOutput, "UseOriginal", &JobOptions::UseOriginal},
    {kOutput, "WatermarkPath", &JobOptions::WatermarkPath},
    {kOutput, "Opacity", &JobOptions::Opacity},
    {kOutput, "Watermark", &JobOptions::Watermark},
    {kOutput, "Proportions", &JobOptions::Proportions},
    {kOutput, "ResizeFilter", &JobOptions::ResizeFilter},
    {kOutput, "LayerPosition", &JobOptions::LayerPosition},
    {kOutput, "MarginX", &JobOptions::MarginX},
    {kOutput, "MarginY", &JobOptions::MarginY},
    {kOutput, "Progressive", &JobOptions::Progressive},
    {kOutput, "JPEGQuality", &JobOptions::JPEGQuality},
    {kOutput, "Smooth", &JobOptions::Smooth},
    {kOutput, "ColorSpace", &JobOptions::ColorSpace},
    {kOutput, "DCT", &JobOptions::DCT},
    {kOutput, "Interlaced", &JobOptions::Interlaced},
    {kOutput, "PNGFilter", &JobOptions::PNGFilter},
    {kOutput, "Compression", &JobOptions::Compression},
    {kOutput, "GIFInterlaced", &JobOptions::GIFInterlaced},
    {kOutput, "Huffman", &JobOptions::Huffman},
    {kOutput, "TIFFCompression", &JobOptions::TIFFCompression},
    {kOutput, "RLE", &JobOptions::RLE},
    {kOutput, "AutoRotate", &JobOptions::AutoRotate},
    {kOutput, "Metadata", &JobOptions::Metadata},
    {kOutput, "ColorProfile", &JobOptions::ColorProfile},
    {kGeneral, "RenameStart", &JobOptions::RenameStart},
    {kGeneral, "CustomMode", &JobOptions::CustomMode},
    {kOutput, "KeepFolders", &JobOptions::KeepFolders},
    {kOutput, "ExistingFiles", &JobOptions::ExistingFiles},
    {kOutput, "KeepFileTime", &JobOptions::KeepFileTime},
    {kOutput, "TargetSizeKB", &JobOptions::TargetSizeKB},
    {kOutput, "WebPQuality", &JobOptions::WebPQuality},
    {kOutput, "WebPLossless", &JobOptions::WebPLossless},
    {kOutput, "AVIFQuality", &JobOptions::AVIFQuality},
    {kOutput, "AVIFSpeed", &JobOptions::AVIFSpeed},
    {kOutput, "AVIFChroma", &JobOptions::AVIFChroma},
    {kOutput, "HEICQuality", &JobOptions::HEICQuality},
    {kOutput, "JXLQuality", &JobOptions::JXLQuality},
    {kOutput, "JXLLossless", &JobOptions::JXLLossless},
    {kOutput, "JXLEffort", &JobOptions::JXLEffort},
}};

constexpr qsizetype kMaxStringChars = 2047;

// Decimal with an optional sign, or hexadecimal when the value begins with "$" or
// "0x"/"0X" (the latter with at least one digit, so three characters); a sign in
// front of a hexadecimal prefix makes it no number. Hexadecimal is a 32-bit
// pattern ("$FFFFFFFF" is -1); decimal must fit 32 bits. Anything else: nullopt.
std::optional<qint32> ParseInteger(QStringView text) {
    text = text.trimmed();
    bool negative = false;
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    } else if (text.size() >= 3 && (text.startsWith(u"0x") || text.startsWith(u"0X"))) {
        base = 16;
        text = text.mid(2);
    } else if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty()) return std::nullopt;
    quint64 magnitude = 0;
    for (QChar c : text) {
        const int digit = c.isDigit() && c.unicode() < 128 ? c.unicode() - '0'
                          : base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f'
                              ? c.toLower().unicode() - 'a' + 10
                              : -1;
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * static_cast<quint64>(base) + static_cast<quint64>(digit);
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
    }
    if (base == 16) return static_cast<qint32>(static_cast<quint32>(magnitude));
    const qint64 value =
        negative ? -static_cast<qint64>(magnitude) : static_cast<qint64>(magnitude);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<qint32>(value);
}

// At most kMaxStringChars characters, never cutting a surrogate pair in two.
QString LimitString(const QString& text) {
    qsizetype units = 0;
    for (qsizetype chars = 0; units < text.size() && chars < kMaxStringChars; ++chars)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                         text.at(units + 1).isLowSurrogate()
                     ? 2
                     : 1;
    return text.left(units);
}

// Sets the key's field from its text, or from its default when the text is
// missing or not a number.
void ApplyValue(JobOptions& options, const SettingKey& key, const std::optional<QString>& text) {
    static const JobOptions defaults;
    std::visit(
        [&](auto member) {
            using T = std::remove_cvref_t<decltype(options.*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                options.*member = text ? LimitString(*text) : defaults.*member;
            } else {
                const std::optional<qint32> number = text ? ParseInteger(*text) : std::nullopt;
                if (!number) {
                    options.*member = defaults.*member;
                } else if constexpr (std::is_same_v<T, bool>) {
                    options.*member = *number != 0;
                } else {
                    // 16-bit fields keep the low 16 bits, read as signed.
                    options.*member = static_cast<T>(*number);
                }
            }
        },
        key.field);
}

QString ValueText(const JobOptions& options, const SettingKey& key) {
    return std::visit(
        [&](auto member) -> QString {
            using T = std::remove_cvref_t<decltype(options.*member)>;
            if constexpr (std::is_same_v<T, QString>)
                return options.*member;
            else if constexpr (std::is_same_v<T, bool>)
                return options.*member ? QStringLiteral("1") : QStringLiteral("0");
            else
                return QString::number(options.*member);
        },
        key.field);
}

void WriteAll(IniFile& ini, const JobOptions& options) {
    for (const SettingKey& key : kKeys)
        ini.setValue(key.section, QString::fromLatin1(key.key), ValueText(options, key));
}

}  // namespace

QString DefaultSettingsPath() {
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/tessarine/tessarine.ini");
}

namespace {

// A settings file is a few kilobytes; one of millions of lines would take a gigabyte and
// seconds to read, so a file beyond this is refused like an unreadable one.
constexpr qint64 kMaxSettingsFileBytes = 4 * 1024 * 1024;

QString TooLargeReason(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= kMaxSettingsFileBytes) return {};
    return QStringLiteral("the file is larger than %1 MB, more than a settings file can be")
        .arg(kMaxSettingsFileBytes / (1024 * 1024));
}

}  // namespace

bool LoadSettings(const QString& path, JobOptions& options, QString* error) {
    IniFile ini;
    QString reason;
    const QString tooLarge = TooLargeReason(path);
    const bool readable = tooLarge.isEmpty() && ini.load(path, &reason);
    if (!readable) {
        if (error)
            *error = tooLarge.isEmpty()
                         ? QStringLiteral("Unable to read %1").arg(path)
                         : QStringLiteral("Unable to read %1: %2").arg(path, tooLarge);
        ini = IniFile();  // the defaults, as for a missing file
    }
    for (const SettingKey& key : kKeys)
        ApplyValue(options, key, ini.value(key.section, QString::fromLatin1(key.key)));
    UpdateTargetSize(options);
    return readable;
}

bool SaveSettings(const QString& path, const JobOptions& options, QString* error) {
    IniFile ini;
    // An existing file that cannot be read (or is refused as too large) is not
    // replaced: its foreign lines would be lost.
    const QString tooLarge = TooLargeReason(path);
    bool ok = tooLarge.isEmpty() && ini.load(path);
    if (ok) {
        WriteAll(ini, options);
        ok = ini.save(path);
    }
    if (!ok && error)
        *error = tooLarge.isEmpty()
                     ? QStringLiteral("Unable to write to %1").arg(path)
                     : QStringLiteral("Unable to write to %1: %2").arg(path, tooLarge);
    return ok;
}

bool ApplySettingValue(JobOptions& options, const QString& key, const QString& value) {
    for (const SettingKey& entry : kKeys) {
        if (key.compare(QLatin1String(entry.key), Qt::CaseInsensitive) != 0) continue;
        ApplyValue(options, entry, value);
        UpdateTargetSize(options);
        return true;
    }
    return false;
}

QString SettingsText(const JobOptions& options) {
    IniFile ini;
    WriteAll(ini, options);
    return QString::fromUtf8(ini.toText());
}

}  // namespace tess
