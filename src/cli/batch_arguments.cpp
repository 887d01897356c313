#include "cli/batch_arguments.h"

#include <QRegularExpression>

#include "options/job_options.h"
#include "options/resize_presets.h"
#include "options/settings_file.h"
#include "processing/pipeline.h"

namespace tess::cli {

namespace {

QString normalisedCaption(const QString& text) {
    QString s = text.toLower();
    s.remove(QRegularExpression(QStringLiteral("\\s+")));
    s.remove(QStringLiteral("(default)"));
    return s;
}

// Options that take a value, with the short form where there is one.
const QStringList& valueOptions() {
    static const QStringList names = {
        QStringLiteral("--settings"),      QStringLiteral("--set"),
        QStringLiteral("--output"),        QStringLiteral("--resize"),
        QStringLiteral("--resize-preset"), QStringLiteral("--format"),
        QStringLiteral("--rename"),        QStringLiteral("--watermark"),
        QStringLiteral("--filter"),        QStringLiteral("--color"),
        QStringLiteral("--photos"),        QStringLiteral("--metadata"),
        QStringLiteral("--color-profile"), QStringLiteral("--existing"),
        QStringLiteral("--long-edge"),     QStringLiteral("--short-edge"),
        QStringLiteral("--percent"),       QStringLiteral("--target-size"),
        QStringLiteral("--estimate")};
    return names;
}

using Change = std::function<bool(JobOptions&, QString&)>;

Change setter(std::function<void(JobOptions&)> f) {
    return [f = std::move(f)](JobOptions& o, QString&) {
        f(o);
        return true;
    };
}

bool parseValueOption(const QString& name, const QString& value, BatchArguments& out,
                      QString& error) {
    auto bad = [&](const QString& expected) {
        error = QStringLiteral("bad value '%1' for %2 (%3)").arg(value, name, expected);
        return false;
    };
    if (name == u"--settings") {
        if (value.isEmpty()) return bad(QStringLiteral("expected a file"));
        out.settingsPath = value;
    } else if (name == u"--set") {
        const qsizetype eq = value.indexOf(u'=');
        if (eq <= 0) return bad(QStringLiteral("expected KEY=VALUE"));
        const QString key = value.left(eq);
        const QString text = value.mid(eq + 1);
        out.changes.push_back([key, text](JobOptions& o, QString& err) {
            if (ApplySettingValue(o, key, text)) return true;
            err = QStringLiteral("unknown settings key '%1' for --set").arg(key);
            return false;
        });
    } else if (name == u"--output") {
        out.changes.push_back(setter([value](JobOptions& o) { o.Output = value; }));
    } else if (name == u"--resize") {
        static const QRegularExpression re(QStringLiteral("^([0-9]{1,5})[xX]([0-9]{1,5})$"));
        const QRegularExpressionMatch m = re.match(value);
        const int w = m.hasMatch() ? m.captured(1).toInt() : 0;
        const int h = m.hasMatch() ? m.captured(2).toInt() : 0;
        if (w < 1 || h < 1 || w > 65535 || h > 65535) {
            return bad(QStringLiteral("expected WIDTHxHEIGHT, 1 to 65535 pixels each"));
        }
        out.changes.push_back(setter([w, h](JobOptions& o) {
            o.Resize = true;
            o.ResizeItem = kCustomPresetIndex;
            o.CustomMode = CustomModes::Box;
            o.CustomWidth = w;
            o.CustomHeight = h;
        }));
    } else if (name == u"--long-edge" || name == u"--short-edge" || name == u"--percent") {
        const bool percent = name == u"--percent";
        const int maximum = percent ? 100 : 65535;
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 1 || n > maximum || value.startsWith(u'+'))
            return bad(QStringLiteral("expected a number from 1 to %1").arg(maximum));
        const int mode = percent                  ? CustomModes::Percent
                         : name == u"--long-edge" ? CustomModes::LongEdge
                                                  : CustomModes::ShortEdge;
        out.changes.push_back(setter([n, mode](JobOptions& o) {
            o.Resize = true;
            o.ResizeItem = kCustomPresetIndex;
            o.CustomMode = mode;
            o.CustomWidth = n;
        }));
    } else if (name == u"--existing") {
        static const QStringList modes = {QStringLiteral("replace"), QStringLiteral("skip"),
                                          QStringLiteral("rename")};
        const int mode = static_cast<int>(modes.indexOf(value));
        if (mode < 0) return bad(QStringLiteral("expected replace, skip or rename"));
        out.changes.push_back(setter([mode](JobOptions& o) { o.ExistingFiles = mode; }));
    } else if (name == u"--target-size") {
        const int kb = TargetSizeKBFromText(value);
        if (kb <= 0) return bad(QStringLiteral("expected a size such as 300K or 2M"));
        out.changes.push_back(setter([kb](JobOptions& o) { o.TargetSizeKB = kb; }));
    } else if (name == u"--resize-preset") {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 0 || n >= kResizePresetCount) {
            return bad(
                QStringLiteral("expected a preset number 0 to %1").arg(kResizePresetCount - 1));
        }
        out.changes.push_back(setter([n](JobOptions& o) {
            o.Resize = true;
            o.ResizeItem = n;
        }));
    } else if (name == u"--format") {
        static const QStringList formats = {QStringLiteral("jpeg"), QStringLiteral("png"),
                                            QStringLiteral("bmp"), QStringLiteral("gif"),
                                            QStringLiteral("tiff")};
        const int item = static_cast<int>(formats.indexOf(value.toLower()));
        if (item < 0) return bad(QStringLiteral("expected jpeg, png, bmp, gif or tiff"));
        out.changes.push_back(setter([item](JobOptions& o) {
            o.Convert = true;
            o.ConvertItem = item;
        }));
    } else if (name == u"--rename") {
        out.changes.push_back(setter([value](JobOptions& o) {
            o.Rename = true;
            o.RenameText = value;
        }));
    } else if (name == u"--watermark") {
        if (value.isEmpty()) return bad(QStringLiteral("expected a file"));
        out.changes.push_back(setter([value](JobOptions& o) {
            o.Watermark = true;
            o.WatermarkPath = value;
        }));
    } else if (name == u"--filter") {
        const int index = FilterIndexByName(value);
        if (index < 0) return bad(QStringLiteral("expected a filter such as lanczos3 or bicubic"));
        out.changes.push_back(
            setter([index](JobOptions& o) { o.ResizeFilter = static_cast<qint16>(index); }));
    } else if (name == u"--photos") {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 1 || n > kMaxPhotosAtOnce) {
            return bad(
                QStringLiteral("expected a number of photos from 1 to %1").arg(kMaxPhotosAtOnce));
        }
        out.photos = n;
    } else if (name == u"--metadata") {
        static const QStringList rules = {QStringLiteral("keep"), QStringLiteral("private"),
                                          QStringLiteral("none")};
        const int rule = static_cast<int>(rules.indexOf(value));
        if (rule < 0) return bad(QStringLiteral("expected keep, private or none"));
        out.changes.push_back(
            setter([rule](JobOptions& o) { o.Metadata = static_cast<qint16>(rule); }));
    } else if (name == u"--color-profile") {
        const int rule = value == u"keep" ? 0 : value == u"srgb" ? 1 : -1;
        if (rule < 0) return bad(QStringLiteral("expected keep or srgb"));
        out.changes.push_back(
            setter([rule](JobOptions& o) { o.ColorProfile = static_cast<qint16>(rule); }));
    } else if (name == u"--estimate") {
        bool ok = false;
        const int n = value.toInt(&ok);
        if (!ok || n < 1) return bad(QStringLiteral("expected a number of photos from 1"));
        out.estimate = n;
    } else if (name == u"--color") {
        if (value == u"auto") {
            out.color = ColorMode::Auto;
        } else if (value == u"always") {
            out.color = ColorMode::Always;
        } else if (value == u"never") {
            out.color = ColorMode::Never;
        } else {
            return bad(QStringLiteral("expected auto, always or never"));
        }
    }
    return true;
}

bool parseFlag(const QString& arg, BatchArguments& out) {
    if (arg == u"-h" || arg == u"--help") {
        out.help = true;
    } else if (arg == u"--version") {
        out.version = true;
    } else if (arg == u"--show-settings") {
        out.showSettings = true;
    } else if (arg == u"-q" || arg == u"--quiet") {
        out.quiet = true;
    } else if (arg == u"--no-progress") {
        out.progress = false;
    } else if (arg == u"--no-resize") {
        out.changes.push_back(setter([](JobOptions& o) { o.Resize = false; }));
    } else if (arg == u"--keep-format") {
        out.changes.push_back(setter([](JobOptions& o) { o.Convert = false; }));
    } else if (arg == u"--no-rename") {
        out.changes.push_back(setter([](JobOptions& o) { o.Rename = false; }));
    } else if (arg == u"--no-watermark") {
        out.changes.push_back(setter([](JobOptions& o) { o.Watermark = false; }));
    } else if (arg == u"--auto-rotate") {
        out.changes.push_back(setter([](JobOptions& o) { o.AutoRotate = true; }));
    } else if (arg == u"--no-auto-rotate") {
        out.changes.push_back(setter([](JobOptions& o) { o.AutoRotate = false; }));
    } else if (arg == u"--keep-folders") {
        out.changes.push_back(setter([](JobOptions& o) { o.KeepFolders = true; }));
    } else if (arg == u"--keep-file-time") {
        out.changes.push_back(setter([](JobOptions& o) { o.KeepFileTime = true; }));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int TargetSizeKBFromText(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^([0-9]{1,7})([kKmM]?)$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return 0;
    const qint64 number = m.captured(1).toLongLong();
    const qint64 kb =
        m.captured(2).compare(u"m", Qt::CaseInsensitive) == 0 ? number * 1024 : number;
    return kb >= 1 && kb <= 0x7FFFFFFF ? static_cast<int>(kb) : 0;
}

int FilterIndexByName(const QString& name) {
    const QString wanted = normalisedCaption(name);
    if (wanted.isEmpty()) return -1;
    const QStringList captions = ResizeFilterCaptions();
    for (int i = 0; i < captions.size(); ++i) {
        if (normalisedCaption(captions[i]) == wanted) return i;
    }
    return -1;
}

bool ParseBatchArguments(const QStringList& args, BatchArguments& out, QString& error) {
    bool onlyPaths = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (onlyPaths || arg == u"-" || !arg.startsWith(u'-')) {
            out.paths.append(arg);
            continue;
        }
        if (arg == u"--") {
            onlyPaths = true;
            continue;
        }
        if (parseFlag(arg, out)) continue;

        QString name = arg;
        QString value;
        bool hasValue = false;
        if (arg.startsWith(u"--")) {
            const qsizetype eq = arg.indexOf(u'=');
            if (eq > 0) {
                name = arg.left(eq);
                value = arg.mid(eq + 1);
                hasValue = true;
            }
        } else if (arg.startsWith(u"-o")) {
            name = QStringLiteral("--output");
            if (arg.size() > 2) {
                value = arg.mid(2);
                hasValue = true;
            }
        }
        if (!valueOptions().contains(name)) {
            error = QStringLiteral("unknown option '%1'").arg(arg);
            return false;
        }
        if (!hasValue) {
            if (name == u"--color") {
                value = QStringLiteral("always");  // a bare --color asks for colours
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = QStringLiteral("option '%1' needs a value").arg(arg);
                return false;
            }
        }
        if (!parseValueOption(name, value, out, error)) return false;
    }
    return true;
}

bool ApplyChanges(const BatchArguments& args, JobOptions& options, QString& error) {
    for (const auto& change : args.changes) {
        if (!change(options, error)) return false;
    }
    UpdateTargetSize(options);
    return true;
}

QString HelpText() {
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
        "  -o, --output DIR     output folder (the Output key)\n"
        "  --resize WxH | --resize-preset N | --no-resize\n"
        "  --format jpeg|png|bmp|gif|tiff | --keep-format\n"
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
        "                       the custom size as the longer or shorter side in pixels, or\n"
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
        "  --estimate N         run nothing: make the results of N photos spread over the\n"
        "                       list in memory and print the estimated size of the whole\n"
        "                       run's output (\"about 1.4 GB in all\")\n"
        "  --show-settings      print the effective options in settings-file form and exit\n"
        "  -q, --quiet          print only failed photos and the final line\n"
        "  --color=auto|always|never   colours of the log lines (NO_COLOR is honoured)\n"
        "  --no-progress        no progress bar (shown on stderr only when it is a terminal)\n"
        "  -h, --help           this text\n"
        "      --version        the version\n"
        "\n"
        "Options apply in the order given, after the settings file. The settings file is\n"
        "never written. TESSARINE_THREADS=N limits the threads used inside one photo (they\n"
        "are shared out among the photos at once). A photo starts only while the photos in\n"
        "progress leave room for it in the memory budget: TESSARINE_MEMORY_MB, else half of\n"
        "the memory available at the start, at most 4096 MB; one photo always runs.\n"
        "Exit status: 0 when every photo ended OK, 1 when a photo failed, the run was\n"
        "cancelled or could not start, 2 for a usage error.\n");
}

}  // namespace tess::cli
