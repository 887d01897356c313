// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/batch_arguments.h"

#include <QRegularExpression>
#include <optional>

#include "options/job_options.h"
#include "options/resize_presets.h"
#include "options/settings_file.h"
#include "processing/pipeline.h"
#include "util/paths.h"

namespace tess::cli {

namespace {

// Turns the arguments of the batch program into a BatchArguments value and builds its help,
// version and key list texts. ParseBatchArguments looks each option up in OptionTable and calls
// its apply function, which checks the value and then either sets a field of the arguments or
// appends a Change. No JobOptions is touched until ApplyChanges runs those changes in the order
// given, so a later option overrides an earlier one. Failures travel back as false with an error
// text for the user.
constexpr char kBugAddress[] = "tessarine@corvisk.example";

// Blanks go first, so "(default)" is found however it is spaced. A caption such as "Lanczos 3
// (Default)" becomes "lanczos3", and a typed "LANCZOS3" becomes the same text.
QString NormalisedCaption(const QString& text) {
    QString s = text.toLower();
    s.remove(QRegularExpression(QStringLiteral("\\s+")));
    s.remove(QStringLiteral("(default)"));
    return s;
}

using Change = std::function<bool(JobOptions&, QString&)>;

// Wraps an edit that cannot fail as a Change: it leaves the error text alone and returns true, so
// ApplyChanges goes on to the next one. Values must therefore be checked before they are captured
// in f.
Change Setter(std::function<void(JobOptions&)> f) {
    return [f = std::move(f)](JobOptions& o, QString&) {
        f(o);
        return true;
    };
}

// --- the settings keys' ranges

// The values --set accepts for a number key; a key without a row takes any value the
// settings file would read. bounds(): the smallest and largest value.
struct KeyRange {
    const char* key;
    // A function instead of a stored pair, so that the ranges that depend on a caption list are
    // worked out when they are asked for.
    std::function<std::pair<qint32, qint32>()> bounds;
};

std::function<std::pair<qint32, qint32>()> fixed(qint32 low, qint32 high) {
    return [low, high] { return std::make_pair(low, high); };
}
// The allowed values are the indexes of the caption list: five captions give 0 to 4. The list is
// fetched anew at each bounds() call, so a caption added to it widens the range without a change
// here.
std::function<std::pair<qint32, qint32>()> itemOf(QStringList (*captions)()) {
    return [captions] { return std::make_pair(0, static_cast<qint32>(captions().size()) - 1); };
}

const std::vector<KeyRange>& KeyRanges() {
    // Built at the first call and not changed afterwards, so the pointers RangeOf returns into it
    // stay valid.
    static const std::vector<KeyRange> ranges = {
        {"ResizeItem", fixed(0, kResizePresetCount - 1)},
        {"ConvertItem", itemOf(ConvertCaptions)},
        {"Resize", fixed(0, 1)},
        {"Convert", fixed(0, 1)},
        {"Rename", fixed(0, 1)},
        {"CustomHeight", fixed(1, 65535)},
        {"CustomWidth", fixed(1, 65535)},
        {"Update", fixed(0, 1)},
        {"UseOriginal", fixed(0, 1)},
        {"Opacity", fixed(0, 255)},
        {"Watermark", fixed(0, 1)},
        {"Proportions", fixed(0, 1)},
        {"ResizeFilter", itemOf(ResizeFilterCaptions)},
        {"LayerPosition", itemOf(LayerPositionCaptions)},
        {"MarginX", fixed(0, 1000)},
        {"MarginY", fixed(0, 1000)},
        {"Progressive", fixed(0, 1)},
        {"JPEGQuality", fixed(0, 100)},
        {"Smooth", fixed(0, 100)},
        {"ColorSpace", itemOf(ColorSpaceCaptions)},
        {"DCT", itemOf(DCTCaptions)},
        {"Interlaced", fixed(0, 1)},
        {"PNGFilter", itemOf(PNGFilterCaptions)},
        {"Compression", itemOf(CompressionCaptions)},
        {"GIFInterlaced", fixed(0, 1)},
        {"Huffman", fixed(0, 1)},
        {"TIFFCompression", itemOf(TIFFCompressionCaptions)},
        {"RLE", fixed(0, 1)},
        {"AutoRotate", fixed(0, 1)},
        {"Metadata", fixed(0, 2)},
        {"ColorProfile", fixed(0, 1)},
        {"RenameStart", fixed(0, 0x7FFFFFFF)},
        {"CustomMode", fixed(0, 3)},
        {"KeepFolders", fixed(0, 1)},
        {"ExistingFiles", fixed(0, 2)},
        {"KeepFileTime", fixed(0, 1)},
        {"TargetSizeKB", fixed(0, 0x7FFFFFFF)},
        {"WebPQuality", fixed(1, 100)},
        {"WebPLossless", fixed(0, 1)},
        {"AVIFQuality", fixed(1, 100)},
        {"AVIFSpeed", fixed(0, 10)},
        {"AVIFChroma", itemOf(AVIFChromaCaptions)},
        {"HEICQuality", fixed(1, 100)},
        {"JXLQuality", fixed(1, 100)},
        {"JXLLossless", fixed(0, 1)},
        {"JXLEffort", fixed(1, 9)},
    };
    return ranges;
}

// Ignores case, so "jpegquality" finds the JPEGQuality row. Null only means that there is no range
// to check; it does not say that the key is unknown.
const KeyRange* RangeOf(const QString& key) {
    for (const KeyRange& r : KeyRanges()) {
        if (key.compare(QLatin1String(r.key), Qt::CaseInsensitive) == 0) return &r;
    }
    return nullptr;
}

// Used both for the error text of --set and for the key list, so the two describe a range in the
// same words. A key without a row is shown as "text".
QString RangeText(const KeyRange* range) {
    if (!range) return QStringLiteral("text");
    const auto [low, high] = range->bounds();
    if (low == 0 && high == 1) return QStringLiteral("0 or 1");
    return QStringLiteral("%1 to %2").arg(low).arg(high);
}

// A number as the settings file writes it: decimal with a sign, or hexadecimal after "$"
// or "0x".
std::optional<qint64> NumberOf(QString text) {
    // Blanks around the number are dropped before the prefix is looked at, so " $1F" is still read
    // as hexadecimal, which gives 31.
    text = text.trimmed();
    bool ok = false;
    qint64 value = 0;
    if (text.startsWith(u'$')) {
        value = text.mid(1).toLongLong(&ok, 16);
    } else if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        value = text.mid(2).toLongLong(&ok, 16);
    } else {
        // A sign before a hexadecimal prefix ends up here and fails as a decimal number: "-$1F"
        // gives no value.
        value = text.toLongLong(&ok, 10);
    }
    // Empty text fails too, so --set with nothing after the "=" is refused for a key that has a
    // range. The result has 64 bits, so a number too large for the setting, such as 4294967296,
    // reaches the caller's range check with its true value.
    if (!ok) return std::nullopt;
    return value;
}

// The keys of the settings file, in its write order, with the text of their defaults.
std::vector<std::pair<QString, QString>> KeysWithDefaults() {
    std::vector<std::pair<QString, QString>> keys;
    // Reads the keys back out of the text written for the default options, so the list follows the
    // settings file without a second table of keys to maintain.
    const QStringList lines = SettingsText(DefaultJobOptions()).split(u'\n');
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Section headings are skipped, and so are lines without "=" (eq is -1) or with nothing
        // before it (eq is 0).
        if (line.startsWith(u'[') || eq <= 0) continue;
        // Only the first "=" separates, so a default that contains "=" itself is kept whole.
        keys.emplace_back(line.left(eq), line.mid(eq + 1));
    }
    return keys;
}

// --- the options

enum class Takes { Nothing, Value, OptionalValue };

// name: as typed (for the error text), value: empty for Takes::Nothing.
using Apply = std::function<bool(const QString& name, const QString& value, BatchArguments& out,
                                 QString& error)>;

struct Option {
    const char* longName;  // without the dashes
    // The number 0 and the character '0' are different here: --null has the short name '0' and is
    // reached by -0, while a row with the number 0 has no short form.
    char shortName;        // 0: none
    // An OptionalValue option gets a value only after "="; the argument that follows is not taken
    // for it.
    Takes takes;
    // The parser passes the full long name with its dashes, --output for -o as well as for --out.
    // One function can therefore serve several options and tell them apart by name, as ApplyEdge
    // does.
    Apply apply;
};

// Returns false in every case, so an apply function can end with "return BadValue(...)". The three
// texts are filled in by one arg() call, which keeps a "%2" typed inside the value from being
// replaced in turn.
bool BadValue(const QString& name, const QString& value, const QString& expected, QString& error) {
    error = QStringLiteral("bad value '%1' for %2 (%3)").arg(value, name, expected);
    return false;
}

// An option that only sets something of the arguments or appends a change.
Apply Flag(std::function<void(BatchArguments&)> f) {
    // For options that take no value and cannot fail; the effect on the arguments is immediate,
    // unlike that of ChangeOf.
    return [f = std::move(f)](const QString&, const QString&, BatchArguments& out, QString&) {
        f(out);
        return true;
    };
}
Apply ChangeOf(std::function<void(JobOptions&)> f) {
    return [f = std::move(f)](const QString&, const QString&, BatchArguments& out, QString&) {
        // Only queues the edit. f is copied, not moved, because the table's function is used again
        // if the option is given twice.
        out.changes.push_back(Setter(f));
        return true;
    };
}

// The values of --format, in ConvertItem order.
const QStringList& FormatNames() {
    // The position in this list is the number stored in ConvertItem, so a name inserted in the
    // middle would shift the formats after it. The help text shows the same list joined by "|".
    static const QStringList names = {
        QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("bmp"),
        QStringLiteral("gif"),  QStringLiteral("tiff"), QStringLiteral("webp"),
        QStringLiteral("avif"), QStringLiteral("heic"), QStringLiteral("jxl")};
    return names;
}

bool ApplySet(const QString& name, const QString& value, BatchArguments& out, QString& error) {
    const qsizetype eq = value.indexOf(u'=');
    // Refuses a value without "=" as well as one with an empty key. The first "=" is the
    // separator, so "RenameText=a=b" sets the text "a=b".
    if (eq <= 0) return BadValue(name, value, QStringLiteral("expected KEY=VALUE"), error);
    const QString key = value.left(eq);
    const QString text = value.mid(eq + 1);
    // A key without a row passes unchecked at this point, even one that does not exist; the queued
    // change finds that out.
    if (const KeyRange* range = RangeOf(key)) {
        const auto [low, high] = range->bounds();
        const std::optional<qint64> number = NumberOf(text);
        // Compared as 64-bit numbers, before anything is narrowed to the type of the setting.
        // "JPEGQuality=101" fails on the upper bound and "JPEGQuality=high" because it is no
        // number.
        if (!number || *number < low || *number > high) {
            error = QStringLiteral("bad value '%1' for %2 with --set (expected %3)")
                        .arg(text, QLatin1String(range->key), RangeText(range));
            return false;
        }
    }
    // Captures the text as typed, not the number parsed above; ApplySettingValue reads it again.
    // An unknown key is therefore reported by ApplyChanges and not while the arguments are parsed.
    out.changes.push_back([key, text](JobOptions& o, QString& err) {
        if (ApplySettingValue(o, key, text)) return true;
        err = QStringLiteral("unknown settings key '%1' for --set").arg(key);
        return false;
    });
    return true;
}

bool ApplyResize(const QString& name, const QString& value, BatchArguments& out, QString& error) {
    // Five digits at most, so toInt cannot overflow. The pattern still lets 0 and 65536 to 99999
    // through, which the range test below refuses.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
    const QRegularExpressionMatch m = re.match(value);
    // Without a match both sides become 0 and fail the same test as a typed 0. "1600x1200" gives w
    // = 1600 and h = 1200.
    const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
    const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
    if (w < 1 || h < 1 || w > 65535 || h > 65535) {
        return BadValue(name, value,
                        QStringLiteral("expected WIDTHxHEIGHT, 1 to 65535 pixels each"), error);
    }
    // Sets the switch, the preset, the mode and both sides together, so the option works whatever
    // the settings file held. A later --no-resize clears only the switch and leaves the size in
    // place.
    out.changes.push_back(Setter([w, h](JobOptions& o) {
        o.Resize = true;
        o.ResizeItem = kCustomPresetIndex;
        o.CustomMode = CustomModes::Box;
        o.CustomWidth = w;
        o.CustomHeight = h;
    }));
    return true;
}

// --long-edge N, --short-edge N, --percent P: the custom size by one side or a percent.
bool ApplyEdge(const QString& name, const QString& value, BatchArguments& out, QString& error) {
    // The comparison works for shortened forms as well, because "--perc" arrives here as
    // "--percent".
    const bool percent = name == u"--percent";
    const int maximum = percent ? 100 : 65535;
    bool ok = false;
    const int n = value.toInt(&ok);
    // toInt accepts a leading "+", so that is refused separately; negative numbers fail the lower
    // bound.
    if (!ok || n < 1 || n > maximum || value.startsWith(u'+')) {
        return BadValue(name, value, QStringLiteral("expected a number from 1 to %1").arg(maximum),
                        error);
    }
    const int mode = percent                  ? CustomModes::Percent
                     : name == u"--long-edge" ? CustomModes::LongEdge
                                              : CustomModes::ShortEdge;
    out.changes.push_back(Setter([n, mode](JobOptions& o) {
        o.Resize = true;
        o.ResizeItem = kCustomPresetIndex;
        o.CustomMode = mode;
        // CustomWidth carries the number in all three modes and CustomMode says how to read it:
        // --percent 50 stores 50 there, just as --long-edge 50 does. CustomHeight keeps its former
        // value.
        o.CustomWidth = n;
    }));
    return true;
}

bool ApplyShard(const QString& name, const QString& value, BatchArguments& out, QString& error) {
    if (value == u"auto") {
        // Shard 0 of 1 only holds the place, since the task's numbers are not looked up while
        // parsing. The first true tells auto from a typed K/N, which passes false there;
        // SlurmShard later supplies the actual index and count.
        out.shard = ShardChoice{0, 1, true, true};
        return true;
    }
    // Nine digits at most, so both numbers fit an int.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,9})/([0-9]{1,9})$"));
    const QRegularExpressionMatch m = re.match(value);
    const int k = m.hasMatch() ? m.captured(1).toInt() : -1;
    const int n = m.hasMatch() ? m.captured(2).toInt() : 0;
    // K counts from 0: "3/4" is the last of four shards and "4/4" is refused. Text that does not
    // match arrives as -1 and 0 and fails here too.
    if (n < 1 || k < 0 || k >= n) {
        return BadValue(name, value, QStringLiteral("expected K/N with 0 <= K < N, or auto"),
                        error);
    }
    out.shard = ShardChoice{k, n, false, true};
    return true;
}

// Every option. A new option is a row here, a line of the help text, of the man page and of
// the zsh completion (packaging/completions; the bash one reads --help).
const std::vector<Option>& OptionTable() {
    // The order of the rows does not decide which option a typed name means; it only sets the
    // order of the names in the message for an ambiguous beginning.
    static const std::vector<Option> table = {
        {"settings", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             if (value.isEmpty())
                 return BadValue(name, value, QStringLiteral("expected a file"), error);
             // A plain field and not a queued change, so the last --settings wins wherever it
             // stands among the other options.
             out.settingsPath = value;
             return true;
         }},
        {"set", 0, Takes::Value, ApplySet},
        {"output", 'o', Takes::Value,
         [](const QString&, const QString& value, BatchArguments& out, QString&) {
             // An empty value is accepted here, unlike for --settings and --watermark, and sets
             // Output to an empty text.
             out.changes.push_back(Setter([value](JobOptions& o) { o.Output = value; }));
             return true;
         }},
        {"resize", 0, Takes::Value, ApplyResize},
        {"resize-preset", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             bool ok = false;
             const int n = value.toInt(&ok);
             // Presets are numbered from 0, so the count itself is already out of range. toInt
             // reports text that is no number through ok, which keeps it apart from a typed 0.
             if (!ok || n < 0 || n >= kResizePresetCount) {
                 return BadValue(
                     name, value,
                     QStringLiteral("expected a preset number 0 to %1").arg(kResizePresetCount - 1),
                     error);
             }
             // Turns resizing on as well, so the chosen preset takes effect even when the settings
             // file has it off.
             out.changes.push_back(Setter([n](JobOptions& o) {
                 o.Resize = true;
                 o.ResizeItem = n;
             }));
             return true;
         }},
        {"no-resize", 0, Takes::Nothing, ChangeOf([](JobOptions& o) { o.Resize = false; })},
        {"format", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             // The index found is the item number: "PNG" is lowered to "png" and gives 1. An
             // unknown name gives -1.
             const int item = static_cast<int>(FormatNames().indexOf(value.toLower()));
             if (item < 0) {
                 return BadValue(name, value,
                                 QStringLiteral("expected %1").arg(FormatNames().join(u", ")),
                                 error);
             }
             // A known name can still lack an encoder in this build. Asking now turns that into an
             // error about the option, before any photo is touched.
             if (!ConvertItemWritable(item)) {
                 return BadValue(name, value,
                                 QStringLiteral("this build cannot write it: libheif has no HEVC "
                                                "encoder"),
                                 error);
             }
             out.changes.push_back(Setter([item](JobOptions& o) {
                 o.Convert = true;
                 o.ConvertItem = item;
             }));
             return true;
         }},
        {"keep-format", 0, Takes::Nothing, ChangeOf([](JobOptions& o) { o.Convert = false; })},
        {"rename", 0, Takes::Value,
         [](const QString&, const QString& value, BatchArguments& out, QString&) {
             // The text is stored unchecked, and an empty one is accepted; the switch goes on in
             // either case.
             out.changes.push_back(Setter([value](JobOptions& o) {
                 o.Rename = true;
                 o.RenameText = value;
             }));
             return true;
         }},
        {"no-rename", 0, Takes::Nothing, ChangeOf([](JobOptions& o) { o.Rename = false; })},
        {"watermark", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             if (value.isEmpty())
                 return BadValue(name, value, QStringLiteral("expected a file"), error);
             out.changes.push_back(Setter([value](JobOptions& o) {
                 o.Watermark = true;
                 o.WatermarkPath = value;
             }));
             return true;
         }},
        {"no-watermark", 0, Takes::Nothing, ChangeOf([](JobOptions& o) { o.Watermark = false; })},
        {"filter", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             // The name is compared with the filter captions, and the index of the caption is what
             // ResizeFilter stores. An empty name gives -1 like an unknown one.
             const int index = FilterIndexByName(value);
             if (index < 0) {
                 return BadValue(name, value,
                                 QStringLiteral("expected a filter such as lanczos3 or bicubic"),
                                 error);
             }
             out.changes.push_back(
                 Setter([index](JobOptions& o) { o.ResizeFilter = static_cast<qint16>(index); }));
             return true;
         }},
        {"auto-rotate", 0, Takes::Nothing, ChangeOf([](JobOptions& o) { o.AutoRotate = true; })},
        {"no-auto-rotate", 0, Takes::Nothing,
         ChangeOf([](JobOptions& o) { o.AutoRotate = false; })},
        {"metadata", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             // The position is the stored number: keep is 0, private 1 and none 2, which is the 0
             // to 2 range of the Metadata key. Case matters here, unlike for --format.
             static const QStringList rules = {QStringLiteral("keep"), QStringLiteral("private"),
                                               QStringLiteral("none")};
             const int rule = static_cast<int>(rules.indexOf(value));
             if (rule < 0) {
                 return BadValue(name, value, QStringLiteral("expected keep, private or none"),
                                 error);
             }
             out.changes.push_back(
                 Setter([rule](JobOptions& o) { o.Metadata = static_cast<qint16>(rule); }));
             return true;
         }},
        {"color-profile", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             // Maps straight to the stored number; -1 stands for any other word and is not stored.
             const int rule = value == u"keep" ? 0 : value == u"srgb" ? 1 : -1;
             if (rule < 0)
                 return BadValue(name, value, QStringLiteral("expected keep or srgb"), error);
             out.changes.push_back(
                 Setter([rule](JobOptions& o) { o.ColorProfile = static_cast<qint16>(rule); }));
             return true;
         }},
        {"long-edge", 0, Takes::Value, ApplyEdge},
        {"short-edge", 0, Takes::Value, ApplyEdge},
        {"percent", 0, Takes::Value, ApplyEdge},
        {"keep-folders", 0, Takes::Nothing, ChangeOf([](JobOptions& o) { o.KeepFolders = true; })},
        {"existing", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             // As for --metadata, the order is the stored number: replace is 0, skip 1 and rename
             // 2.
             static const QStringList modes = {QStringLiteral("replace"), QStringLiteral("skip"),
                                               QStringLiteral("rename")};
             const int mode = static_cast<int>(modes.indexOf(value));
             if (mode < 0) {
                 return BadValue(name, value, QStringLiteral("expected replace, skip or rename"),
                                 error);
             }
             out.changes.push_back(Setter([mode](JobOptions& o) { o.ExistingFiles = mode; }));
             return true;
         }},
        {"keep-file-time", 0, Takes::Nothing,
         ChangeOf([](JobOptions& o) { o.KeepFileTime = true; })},
        {"target-size", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             const int kb = TargetSizeKBFromText(value);
             // TargetSizeKBFromText returns 0 both for text that is no size and for a size of zero
             // or beyond the range, so this one test covers them all.
             if (kb <= 0) {
                 return BadValue(name, value, QStringLiteral("expected a size such as 300K or 2M"),
                                 error);
             }
             // Only the number is stored here. Whatever else depends on it is brought up to date
             // by UpdateTargetSize after the last change.
             out.changes.push_back(Setter([kb](JobOptions& o) { o.TargetSizeKB = kb; }));
             return true;
         }},
        {"photos", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             bool ok = false;
             const int n = value.toInt(&ok);
             if (!ok || n < 1 || n > kMaxPhotosAtOnce) {
                 return BadValue(name, value,
                                 QStringLiteral("expected a number of photos from 1 to %1")
                                     .arg(kMaxPhotosAtOnce),
                                 error);
             }
             out.photos = n;
             return true;
         }},
        {"files-from", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             if (value.isEmpty()) {
                 return BadValue(name, value, QStringLiteral("expected a file or -"), error);
             }
             // Repeated options add up, and the lists stay in the order given. A "-" is stored
             // like a file name, so whoever opens the lists has to recognise it.
             out.filesFrom.append(value);
             return true;
         }},
        {"null", '0', Takes::Nothing, Flag([](BatchArguments& a) { a.nullSeparated = true; })},
        {"json", 0, Takes::Nothing, Flag([](BatchArguments& a) { a.json = true; })},
        {"json-file", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             if (value.isEmpty())
                 return BadValue(name, value, QStringLiteral("expected a file"), error);
             // Naming a file implies --json, so the two need not be given together.
             out.json = true;
             out.jsonFile = value;
             return true;
         }},
        {"dry-run", 0, Takes::Nothing, Flag([](BatchArguments& a) { a.dryRun = true; })},
        {"estimate", 0, Takes::Value,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             bool ok = false;
             const int n = value.toInt(&ok);
             if (!ok || n < 1)
                 return BadValue(name, value, QStringLiteral("expected a number of photos from 1"),
                                 error);
             out.estimate = n;
             return true;
         }},
        {"shard", 0, Takes::Value, ApplyShard},
        {"show-plan-hash", 0, Takes::Nothing,
         Flag([](BatchArguments& a) { a.showPlanHash = true; })},
        {"show-settings", 0, Takes::Nothing,
         Flag([](BatchArguments& a) { a.showSettings = true; })},
        {"list-keys", 0, Takes::Nothing, Flag([](BatchArguments& a) { a.listKeys = true; })},
        {"quiet", 'q', Takes::Nothing, Flag([](BatchArguments& a) { a.quiet = true; })},
        // A bare --color asks for colours.
        {"color", 0, Takes::OptionalValue,
         [](const QString& name, const QString& value, BatchArguments& out, QString& error) {
             // Both "--color" and "--color=" arrive with an empty value. In "--color never" the
             // word is not taken as the value but becomes a PATH; it has to be "--color=never".
             if (value.isEmpty() || value == u"always") {
                 out.color = ColorMode::Always;
             } else if (value == u"auto") {
                 out.color = ColorMode::Auto;
             } else if (value == u"never") {
                 out.color = ColorMode::Never;
             } else {
                 return BadValue(name, value, QStringLiteral("expected auto, always or never"),
                                 error);
             }
             return true;
         }},
        {"no-progress", 0, Takes::Nothing, Flag([](BatchArguments& a) { a.progress = false; })},
        {"help", 'h', Takes::Nothing, Flag([](BatchArguments& a) { a.help = true; })},
        {"version", 0, Takes::Nothing, Flag([](BatchArguments& a) { a.version = true; })},
    };
    return table;
}

// The option a long name (without dashes) stands for: itself, else the one option it is
// the beginning of. Null with an error text when none or several match.
const Option* FindLong(const QString& typed, const QString& name, QString& error) {
    std::vector<const Option*> candidates;
    for (const Option& option : OptionTable()) {
        const QLatin1String full(option.longName);
        // An exact name wins even when longer names begin with it. For "--set" the row "settings"
        // is met first and becomes a candidate, then the exact row "set" ends the search. "--se"
        // fits both and is ambiguous.
        if (name == full) return &option;
        if (full.startsWith(name)) candidates.push_back(&option);
    }
    // "--out" has only "output" as a candidate and is accepted. A new option can thus make a
    // shortened form ambiguous that worked before.
    if (candidates.size() == 1) return candidates.front();
    if (candidates.empty()) {
        error = QStringLiteral("unknown option '%1'").arg(typed);
    } else {
        QStringList names;
        for (const Option* option : candidates) {
            names << QStringLiteral("'--%1'").arg(QLatin1String(option->longName));
        }
        error = QStringLiteral("option '%1' is ambiguous; possibilities: %2")
                    .arg(typed, names.join(u' '));
    }
    return nullptr;
}

const Option* FindShort(QChar letter) {
    for (const Option& option : OptionTable()) {
        // Upper and lower case differ. Rows with 0 are passed over, so an option without a short
        // name is never matched.
        if (option.shortName != 0 && letter == QLatin1Char(option.shortName)) return &option;
    }
    return nullptr;
}

}  // namespace

int TargetSizeKBFromText(const QString& text) {
    // The unit is optional and a bare number counts as K: "300" and "300K" both give 300, "2M"
    // gives 2048.
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,7})([kKmM]?)$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return 0;
    const qint64 number = m.captured(1).toLongLong();
    // Needs 64 bits: seven digits with M can reach 9999999 * 1024 = 10239998976, which does not
    // fit an int.
    const qint64 kb =
        m.captured(2).compare(u"m", Qt::CaseInsensitive) == 0 ? number * 1024 : number;
    // The largest size in M is 2097151M, which is 2147482624 K; 2097152M is one K over the limit
    // and gives 0. Since 0 means "no size", a typed "0K" is refused by the caller as well.
    return kb >= 1 && kb <= 0x7FFFFFFF ? static_cast<int>(kb) : 0;
}

int FilterIndexByName(const QString& name) {
    const QString wanted = NormalisedCaption(name);
    // A name made only of blanks or of "(default)" normalises to nothing and is refused before it
    // is compared.
    if (wanted.isEmpty()) return -1;
    const QStringList captions = ResizeFilterCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        if (NormalisedCaption(captions[i]) == wanted) return i;
    }
    return -1;
}

// Adds to out without clearing it first. After a false return out holds whatever was parsed before
// the failing argument, so it should not be used for a run.
bool ParseBatchArguments(const QStringList& args, BatchArguments& out, QString& error) {
    bool onlyPaths = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone "-" counts as a path here. Paths and options may be mixed, and the paths keep the
        // order in which they were typed.
        if (onlyPaths || arg == u"-" || !arg.startsWith(u'-')) {
            out.paths.append(arg);
            continue;
        }
        // Only the first "--" is consumed; a second one is a path, because onlyPaths is tested
        // before it.
        if (arg == u"--") {
            onlyPaths = true;
            continue;
        }
        // The value of an option that takes one: after "=", the rest of a bundle, or the
        // next argument.
        auto nextValue = [&](const QString& typed, QString& value) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("option '%1' needs a value").arg(typed);
                return false;
            }
            // Moves the loop's own index, so the value is not looked at again as an argument. The
            // next argument is taken whatever it begins with, which is what lets "--files-from -"
            // work.
            value = args[++i];
            return true;
        };
        if (arg.startsWith(u"--")) {
            // Split at the first "=", so "--set=JPEGQuality=90" becomes the option "--set" with
            // the value "JPEGQuality=90".
            const qsizetype eq = arg.indexOf(u'=');
            const QString typed = eq > 0 ? arg.left(eq) : arg;
            const Option* option = FindLong(typed, typed.mid(2), error);
            if (!option) return false;
            // From here on the full name is used, in messages and for the apply functions that
            // compare it, even when a shortened form was typed.
            const QString name = QStringLiteral("--") + QLatin1String(option->longName);
            QString value;
            if (eq > 0) {
                // Tests for the "=" itself and not for text after it, so "--quiet=" is refused
                // too.
                if (option->takes == Takes::Nothing) {
                    error = QStringLiteral("option '%1' takes no value").arg(name);
                    return false;
                }
                value = arg.mid(eq + 1);
            } else if (option->takes == Takes::Value && !nextValue(typed, value)) {
                return false;
            }
            if (!option->apply(name, value, out, error)) return false;
            continue;
        }
        // A bundle of short options: "-q", "-qo DIR", "-qoDIR".
        for (qsizetype at = 1; at < arg.size(); ++at) {
            const Option* option = FindShort(arg[at]);
            const QString typed = QStringLiteral("-") + arg[at];
            if (!option) {
                error = QStringLiteral("unknown option '%1'").arg(typed);
                return false;
            }
            QString value;
            // Only Takes::Value matters here, since the one option with an optional value has no
            // short name.
            if (option->takes == Takes::Value) {
                if (at + 1 < arg.size()) {
                    value = arg.mid(at + 1);
                } else if (!nextValue(typed, value)) {
                    return false;
                }
                // The rest of the argument was the value, or there was none left, so the loop must
                // not read further letters from it.
                at = arg.size();
            }
            if (!option->apply(QStringLiteral("--") + QLatin1String(option->longName), value, out,
                               error)) {
                return false;
            }
        }
    }
    return true;
}

bool ApplyChanges(const BatchArguments& args, JobOptions& options, QString& error) {
    // Inside this loop ChangeOf is one queued Change, not the function of the same name above.
    for (const auto& ChangeOf : args.changes) {
        // Stops at the first change that fails. The changes before it stay in options, so after a
        // false return options is only partly updated.
        if (!ChangeOf(options, error)) return false;
    }
    // Runs once after the last change, and also when there were none, so it works on the final
    // options whatever the order of --target-size and the others.
    UpdateTargetSize(options);
    return true;
}

QStringList NamesOfList(const QByteArray& bytes, bool nulSeparated) {
    QStringList names;
    for (const QByteArray& name : bytes.split(nulSeparated ? '\0' : '\n')) {
        // Drops empty entries, so a separator at the end or a blank line adds no name: "a\nb\n"
        // gives a and b. In NUL mode a newline inside a name is kept as part of it.
        if (!name.isEmpty())
            names.append(PathFromLocal(name.constData(), static_cast<std::size_t>(name.size())));
    }
    return names;
}

// Reads the task's variables through the function passed in. shard is written only on success; on
// failure it keeps its former value and error says why.
bool SlurmShard(const std::function<QByteArray(const char*)>& environment, ShardChoice& shard,
                QString& error) {
    auto number = [&](const char* name, qint64& value) {
        bool ok = false;
        // An empty value fails the conversion like any text that is no number, so both required
        // variables have to hold a number.
        value = environment(name).trimmed().toLongLong(&ok);
        return ok;
    };
    qint64 id = 0;
    qint64 count = 0;
    qint64 minimum = 0;
    if (!number("SLURM_ARRAY_TASK_ID", id) || !number("SLURM_ARRAY_TASK_COUNT", count)) {
        error = QStringLiteral(
            "--shard auto needs SLURM_ARRAY_TASK_ID and SLURM_ARRAY_TASK_COUNT "
            "(run it as a task of a Slurm job array, or give --shard K/N)");
        return false;
    }
    // The minimum is optional: when it is empty the array is taken to start at 0. A value that is
    // there but is no number is an error and not silently read as 0.
    if (!environment("SLURM_ARRAY_TASK_MIN").isEmpty() &&
        !number("SLURM_ARRAY_TASK_MIN", minimum)) {
        error = QStringLiteral("--shard auto: bad SLURM_ARRAY_TASK_MIN");
        return false;
    }
    // Shards count from 0 while an array may start anywhere: with --array=5-8 the minimum is 5 and
    // the count 4, so task 7 becomes shard 2 of 4.
    const qint64 index = id - minimum;
    // An index at or above the count shows that the task numbers have gaps: --array=0,2,4 has 3
    // tasks, and task 4 would be index 4. The upper limit on count also makes sure that both
    // numbers fit an int below.
    if (count < 1 || count > 1000000000 || index < 0 || index >= count) {
        error = QStringLiteral(
                    "--shard auto: task %1 of %2 (from %3) is no shard; the array "
                    "must be a range without gaps, such as --array=0-3")
                    .arg(id)
                    .arg(count)
                    .arg(minimum);
        return false;
    }
    shard = ShardChoice{static_cast<int>(index), static_cast<int>(count), true, true};
    return true;
}

QString HelpText() {
    QString presets;
    const JobOptions defaults = DefaultJobOptions();
    for (int i = 0; i < kResizePresetCount; ++i) {
        // The captions are made from the default options, so the help text does not depend on the
        // user's settings file.
        presets += QStringLiteral("  %1  %2\n").arg(i).arg(ResizePresetCaption(i, defaults));
    }
    // The four markers are filled by one arg() call, so a percent sign inside a preset caption is
    // not taken for a marker. A percent sign followed by a digit must not be added to the text
    // itself, as it would count as one.
    return QStringLiteral(
               "Usage: tessarine-batch [OPTION]... PATH...\n"
               "Resize, convert, rename and watermark photos as Corvisk Tessarine's window does,\n"
               "with the options of the settings file. PATHs are photo files or folders (searched\n"
               "recursively).\n"
               "\n"
               "  --settings FILE      read the options from FILE (same format) instead of the\n"
               "                       user's settings file\n"
               "  --set KEY=VALUE      set one key of the settings file after reading it\n"
               "                       (repeatable), e.g. --set JPEGQuality=90\n"
               "  --list-keys          print every settings key with its range and default\n"
               "  -o, --output DIR     output folder (the Output key)\n"
               "  --resize WxH | --resize-preset N | --no-resize\n"
               "  --format %1 | --keep-format\n"
               "  --rename TEXT | --no-rename\n"
               "  --watermark FILE | --no-watermark\n"
               "  --filter NAME        a resampling filter by its caption, ignoring case and\n"
               "                       blanks (lanczos3, bicubic, ...)\n"
               "  --auto-rotate | --no-auto-rotate\n"
               "                       turn photos upright as their EXIF orientation says, or\n"
               "                       keep them as stored (the AutoRotate key)\n"
               "  --metadata keep|private|none\n"
               "                       carry all metadata, all but private data (location,\n"
               "                       serial numbers, owner), or none but the colour profile\n"
               "                       (the Metadata key)\n"
               "  --color-profile keep|srgb\n"
               "                       keep the photo's colour profile, or convert the colours\n"
               "                       to sRGB (the ColorProfile key)\n"
               "  --long-edge N | --short-edge N | --percent P\n"
               "                       the custom size as the longer or shorter side in pixels, "
               "or\n"
               "                       as a percent (1-100) of the photo; never enlarging\n"
               "  --keep-folders       write photos found in a folder below the output folder\n"
               "                       with their path below that folder\n"
               "  --existing replace|skip|rename\n"
               "                       a target that exists: replace it, skip the photo, or keep\n"
               "                       both (\"NAME (2).ext\", also for photos sharing a name)\n"
               "  --keep-file-time     give each result its photo's modification time\n"
               "  --target-size SIZE   JPEG results at the highest quality within SIZE (300K, 2M;\n"
               "                       K = 1024 bytes)\n"
               "  --photos N           work on N photos at once (default: TESSARINE_PHOTOS, else\n"
               "                       one per core); 1 is one photo after another\n"
               "  --files-from FILE    also take the names in FILE, one per line (- is standard\n"
               "                       input), after the PATHs\n"
               "  -0, --null           the names of --files-from are separated by NUL characters\n"
               "                       (find -print0)\n"
               "  --json               JSON Lines on stdout instead of the log: one object per\n"
               "                       photo, then a summary\n"
               "  --json-file PATH     the JSON Lines go to PATH; stdout keeps the log\n"
               "  --dry-run            print the plan (NAME -> TARGET) and write nothing\n"
               "  --estimate N         with --dry-run: make the results of N photos spread over\n"
               "                       the list in memory and print the estimated size of the\n"
               "                       whole run's output (\"about 1.4 GB in all\")\n"
               "  --shard K/N | --shard auto\n"
               "                       do only the photos i (0-based, list order) with i mod N\n"
               "                       = K; auto takes K and N from a Slurm job array\n"
               "  --show-plan-hash     print the hash of the ordered list of photos and exit\n"
               "  --show-settings      print the effective options in settings-file form and exit\n"
               "  -q, --quiet          print only failed photos and the final line\n"
               "  --color=auto|always|never   colours of the log lines (NO_COLOR and TERM=dumb\n"
               "                       are honoured)\n"
               "  --no-progress        no progress bar (shown on stderr only when it is a "
               "terminal)\n"
               "  -h, --help           this text\n"
               "      --version        the version\n"
               "\n"
               "Short options may be bundled (-qo DIR) and long ones shortened to any unambiguous\n"
               "beginning (--out DIR).\n"
               "\n"
               "The resize presets (--resize-preset N, the ResizeItem key):\n"
               "%2"
               "\n"
               "Options apply in the order given, after the settings file. The settings file is\n"
               "never written. TESSARINE_THREADS=N limits the threads used inside one photo (they\n"
               "are shared out among the photos at once). A photo starts only while the photos in\n"
               "progress leave room for it in the memory budget: TESSARINE_MEMORY_MB, else half "
               "of\n"
               "the memory available at the start, at most 4096 MB; one photo always runs.\n"
               "Exit status: 0 when every photo ended OK, 1 when a photo or a name failed, the "
               "run\n"
               "could not start or output could not be written, 2 for a usage error; a run\n"
               "cancelled by SIGINT, SIGTERM or SIGHUP ends by that signal.\n"
               "\n"
               "Report problems to <%3>.\n"
               "Corvisk Tessarine home page: <%4>\n")
        .arg(FormatNames().join(u'|'), presets, QLatin1String(kBugAddress),
             QString::fromUtf8(TESSARINE_HOMEPAGE_TEXT));
}

QString VersionText() {
    return QStringLiteral(
               "tessarine-batch (Corvisk Tessarine) %1\n"
               "Copyright (C) 2026 Corvisk\n"
               "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
               "This is free software: you are free to change and redistribute it.\n"
               "There is NO WARRANTY, to the extent permitted by law.\n")
        .arg(QLatin1String(TESSARINE_VERSION));
}

QString KeyListText() {
    const JobOptions defaults = DefaultJobOptions();
    QString text;
    for (const auto& [key, value] : KeysWithDefaults()) {
        // Looks up the same table that --set checks against, so the list shows the limits that are
        // really enforced.
        const QString range = RangeText(RangeOf(key));
        // A negative width pads on the right, which lines the columns up. Longer text is not cut:
        // "0 to 2147483647" has 15 characters and pushes the rest of its line out of the column.
        // An empty default is spelled out as "empty" so that the line does not seem to lack a
        // value.
        text += QStringLiteral("%1 %2 default %3\n")
                    .arg(key, -16)
                    .arg(range, -10)
                    .arg(value.isEmpty() ? QStringLiteral("empty") : value);
    }
    return text;
}

}  // namespace tess::cli
