// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui_language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>

namespace {

// The core's fixed captions that are words rather than names; the lists themselves
// live in the core (options/), which the batch command shares.
[[maybe_unused]] const char* const kCaptionTexts[] = {
    QT_TRANSLATE_NOOP("Captions", "JPEG Format (*.jpg)"),
    QT_TRANSLATE_NOOP("Captions", "PNG Format (*.png)"),
    QT_TRANSLATE_NOOP("Captions", "BMP Format (*.bmp)"),
    QT_TRANSLATE_NOOP("Captions", "GIF Format (*.gif)"),
    QT_TRANSLATE_NOOP("Captions", "TIFF Format (*.tif)"),
    QT_TRANSLATE_NOOP("Captions", "WebP Format (*.webp)"),
    QT_TRANSLATE_NOOP("Captions", "AVIF Format (*.avif)"),
    QT_TRANSLATE_NOOP("Captions", "HEIC Format (*.heic)"),
    QT_TRANSLATE_NOOP("Captions", "JPEG XL Format (*.jxl)"),
    QT_TRANSLATE_NOOP("Captions", "None"),
    QT_TRANSLATE_NOOP("Captions", "Default"),
    QT_TRANSLATE_NOOP("Captions", "Max"),
    QT_TRANSLATE_NOOP("Captions", "No change"),
    QT_TRANSLATE_NOOP("Captions", "GrayScale"),
    QT_TRANSLATE_NOOP("Captions", "Top Left"),
    QT_TRANSLATE_NOOP("Captions", "Top Center"),
    QT_TRANSLATE_NOOP("Captions", "Top Right"),
    QT_TRANSLATE_NOOP("Captions", "Left"),
    QT_TRANSLATE_NOOP("Captions", "Center"),
    QT_TRANSLATE_NOOP("Captions", "Right"),
    QT_TRANSLATE_NOOP("Captions", "Bottom Left"),
    QT_TRANSLATE_NOOP("Captions", "Bottom Center"),
    QT_TRANSLATE_NOOP("Captions", "Bottom Right"),
    QT_TRANSLATE_NOOP("Captions", "handheld PC"),
    QT_TRANSLATE_NOOP("Captions", "Custom size"),
    QT_TRANSLATE_NOOP("Captions", "Keep all"),
    QT_TRANSLATE_NOOP("Captions", "Remove private data (location, serial numbers, owner)"),
    QT_TRANSLATE_NOOP("Captions", "Remove all"),
    QT_TRANSLATE_NOOP("ProjectDialogs", "Corvisk Tessarine File (*.ctj)"),
};

// The core's messages that reach the window, %1 and %2 standing for names and reasons.
const char* const kCoreMessages[] = {
    QT_TRANSLATE_NOOP("CoreMessages",
                      "Select at least one task: resize, convert, rename or add watermark."),
    QT_TRANSLATE_NOOP("CoreMessages", "Unable to create directory"),
    QT_TRANSLATE_NOOP("CoreMessages", "Unable to write to %1"),
    QT_TRANSLATE_NOOP("CoreMessages", "Unable to read %1"),
    QT_TRANSLATE_NOOP("CoreMessages", "Cannot open file \"%1\". %2"),
    QT_TRANSLATE_NOOP("CoreMessages", "Cannot create file \"%1\". %2"),
    QT_TRANSLATE_NOOP("CoreMessages", "Searching for photos... %1 found"),
    QT_TRANSLATE_NOOP("CoreMessages", "Adding images... %1 of %2"),
    QT_TRANSLATE_NOOP("CoreMessages",
                      "The watermark file %1 does not exist. The photos will be written without "
                      "a watermark."),
};

// The core's captions with a number in them.
const char* const kCaptionTemplates[] = {
    QT_TRANSLATE_NOOP("Captions", "Long edge %1 (Custom size)"),
    QT_TRANSLATE_NOOP("Captions", "Short edge %1 (Custom size)"),
};

// Qt returns the source text itself when no translation exists, so callers detect a missing one by
// comparing the result with what they passed. The key is looked up as UTF-8.
QString Translated(const char* context, const QString& text) {
    return QCoreApplication::translate(context, text.toUtf8().constData());
}

// The two translators of the running program; replaced when the language changes.
QPointer<QTranslator>& OwnTranslator() {
    // A QPointer turns null when its translator is destroyed, for instance together with the
    // application that is its parent, so no dangling pointer is left here. It is returned by
    // reference so that callers can replace it.
    static QPointer<QTranslator> translator;
    return translator;
}
QPointer<QTranslator>& QtTranslator() {
    static QPointer<QTranslator> translator;
    return translator;
}

// Does nothing for a slot that is empty. Each translator is taken out of the application before it
// is deleted, and the delete itself clears the QPointer.
void RemoveTranslators() {
    for (QPointer<QTranslator>* t : {&OwnTranslator(), &QtTranslator()}) {
        if (!*t) continue;
        QCoreApplication::removeTranslator(*t);
        delete t->data();
    }
}

}  // namespace

QStringList TranslationFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    // cleanPath resolves the ".." as text: a program in /usr/bin gets
    // /usr/share/tessarine/translations. The order matters, since the first folder with a matching
    // file wins.
    return {programFolder + QStringLiteral("/translations"),
            QDir::cleanPath(programFolder + QStringLiteral("/../share/tessarine/translations"))};
}

// Old translators go first, so every early return leaves the texts in English. Call it before
// building windows: widgets that fetched their captions with tr() while being constructed keep the
// old language.
QString InstallTranslations(const QLocale& locale, const QStringList& folders) {
    RemoveTranslators();
    for (const QString& name : locale.uiLanguages()) {
        // The languages are tried in the user's order. With French, German, English and only a
        // German file, German is installed; with English first, nothing is.
        const QLocale language(name);
        // The user put English (the texts as written) before any translation we have.
        if (language.language() == QLocale::English) return {};
        if (language.language() == QLocale::C) continue;
        auto* own = new QTranslator(QCoreApplication::instance());
        bool loaded = false;
        for (const QString& folder : folders) {
            // load also tries shorter names, so a request for de_AT can be met by tessarine_de.qm.
            if (own->load(language, QStringLiteral("tessarine"), QStringLiteral("_"), folder)) {
                loaded = true;
                break;
            }
        }
        if (!loaded) {
            // The failed translator was never installed, so deleting it is enough before trying
            // the next language.
            delete own;
            continue;
        }
        QCoreApplication::installTranslator(own);
        OwnTranslator() = own;
        // Qt's own texts (standard buttons, file dialogs) in the same language; a
        // missing Qt translation leaves them English.
        auto* qt = new QTranslator(QCoreApplication::instance());
        if (qt->load(language, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt);
            QtTranslator() = qt;
        } else {
            // The slot stays empty here, and the program's own translation remains installed
            // without Qt's.
            delete qt;
        }
        // Taken from the file really loaded, not from the language asked for. "tessarine_pt_BR" is
        // cut after its first underscore only, so the country part survives.
        return QFileInfo(own->filePath()).completeBaseName().section(u'_', 1);  // "pt_BR"
    }
    return {};
}

// The translation of the first template text matches, its %1 and %2 taken from text;
// empty when none matches.
template <std::size_t N>
QString FromTemplates(const char* context, const char* const (&templates)[N], const QString& text) {
    // Templates are tried in array order and the first match wins, so a specific text must stand
    // before a more general one that would also match it.
    for (const char* source : templates) {
        // escape turns "%1" into "\%1", which is then swapped for a capture group, while dots,
        // quotes and parentheses in the template match literally. "Adding images... 3 of 12"
        // yields the captures "3" and "12".
        const QString pattern = QRegularExpression::escape(QString::fromUtf8(source))
                                    .replace(QStringLiteral("\\%1"), QStringLiteral("(.*)"))
                                    .replace(QStringLiteral("\\%2"), QStringLiteral("(.*)"));
        // Anchoring demands that the whole text fits, not just a part of it. The dot option lets a
        // captured name or reason contain line breaks.
        const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                    QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = re.match(text);
        if (!match.hasMatch()) continue;
        const QString translation = QCoreApplication::translate(context, source);
        switch (match.lastCapturedIndex()) {
            case 0:
                return translation;
            case 1:
                return translation.arg(match.captured(1));
            default:
                // Both values go in with a single call, so a file name that itself contains "%2"
                // is not filled in again. The translation may also use them in a different order.
                return translation.arg(match.captured(1), match.captured(2));
        }
    }
    return {};
}

// Goes from the most exact lookup to the least: the whole caption, then the numbered templates,
// then the words in a closing parenthesis. Trailing blanks are peeled off one per call and put
// back afterwards.
QString TrCaption(const QString& caption) {
    // "None " keeps the blank it ends in.
    if (caption.endsWith(u' ')) return TrCaption(caption.chopped(1)) + u' ';
    const QString whole = Translated("Captions", caption);
    if (whole != caption) return whole;
    // Comes before the parenthesis step, which would translate only "Custom size" in "Long edge
    // 800 (Custom size)" and leave the front in English.
    const QString numbered = FromTemplates("Captions", kCaptionTemplates, caption);
    if (!numbered.isEmpty()) return numbered;
    // "240x320 (handheld PC)": the words in the parentheses.
    static const QRegularExpression note(QStringLiteral(R"(^(.*) \(([^()]+)\)$)"));
    const QRegularExpressionMatch match = note.match(caption);
    if (match.hasMatch()) {
        const QString inner = match.captured(2);
        const QString words = Translated("Captions", inner);
        // A note with no translation, such as a file pattern, falls through and the caption is
        // returned unchanged.
        if (words != inner) return match.captured(1) + QStringLiteral(" (") + words + u')';
    }
    return caption;
}

// Keeps order and length, so an index into the result means the same item as in the core's list.
// The combo boxes rely on this.
QStringList TrCaptions(const QStringList& captions) {
    QStringList result;
    result.reserve(captions.size());
    for (const QString& caption : captions) result.append(TrCaption(caption));
    return result;
}

// With no translation installed, a matching message is rebuilt from its English template and comes
// out the same.
QString TrCoreMessage(const QString& message) {
    const QString text = FromTemplates("CoreMessages", kCoreMessages, message);
    return text.isEmpty() ? message : text;
}
