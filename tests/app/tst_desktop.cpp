// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a Linux desktop: its texts in the user's language (and exactly English
// otherwise), complete translation files, Ctrl+Q, a dark palette, the information options
// without a display, the update commands of a build without an update address, and the
// small conveniences of the task panel and the log.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>
#include <algorithm>

#include "app/log_view.h"
#include "app/photo_list.h"
#include "app/task_panel.h"
#include "app/ui_language.h"
#include "app/unit_Insert.h"
#include "app/unit_Main.h"
#include "app/unit_Settings.h"
#include "app/window_fixture.h"
#include "update/update_file.h"

using fixture::find;

namespace {

// Runs the main window, its dialogs and the log view in this process, and starts child processes
// where the environment itself is under test. For the language checks the test binary starts
// itself again with chosen locale variables; the child prints its texts as key=value lines and the
// parent compares them. The translation files are checked by extracting the texts from the sources
// and looking up each one in every language's file. Installed translations act on the whole
// process, so a test that installs another language puts English back for those after it.
const QStringList kLanguages = {
    QStringLiteral("de"), QStringLiteral("fr"),    QStringLiteral("es"),
    QStringLiteral("it"), QStringLiteral("pt_BR"), QStringLiteral("pl"),
    QStringLiteral("ru"), QStringLiteral("zh_CN"), QStringLiteral("ja")};

// An entry of a .ts file, reduced to what the completeness check needs.
struct Message {
    // The two together identify a text: the same source can stand in two contexts with different
    // translations.
    QString context, source;
    bool numerus = false;
    // Set by ReadTs at the end of the message: no type attribute, at least one translation, and
    // none of them empty.
    bool finished = false;
    QStringList translations;  // one, or one per plural form
};

// Pulls the messages out of a .ts file one XML token at a time, carrying the current context
// along. The list is empty when the file cannot be opened or is not well-formed, so a caller
// treats an empty list as an unreadable file.
QList<Message> ReadTs(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<Message> out;
    QXmlStreamReader xml(&file);
    QString context;
    Message msg;
    QString type;
    // A parse error also makes atEnd() true, so broken XML ends the loop; the error is looked at
    // after it.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView tag = xml.name();
            if (tag == u"name") {
                // The name comes before the messages of its context and holds for all of them
                // until the next name is read.
                context = xml.readElementText();
            } else if (tag == u"message") {
                // Starts from a blank message, or the translations of the one before would be
                // carried into this one.
                msg = Message{};
                msg.context = context;
                msg.numerus = xml.attributes().value(QStringLiteral("numerus")) == u"yes";
            } else if (tag == u"source") {
                msg.source = xml.readElementText();
            } else if (tag == u"translation") {
                // Read before the element's text, because readElementText() moves the reader on to
                // the end tag.
                type = xml.attributes().value(QStringLiteral("type")).toString();
                // A plural translation has numerusform children, and readElementText() raises an
                // error on a child element. Its texts are therefore collected by the branch below,
                // one for each form.
                if (!msg.numerus) msg.translations.append(xml.readElementText());
            } else if (tag == u"numerusform") {
                msg.translations.append(xml.readElementText());
            }
        } else if (xml.isEndElement() && xml.name() == u"message") {
            // An entry marked "unfinished" does not count, even with a text in it. Neither does a
            // plural whose forms are "%n Bild" and an empty one.
            msg.finished = type.isEmpty() && !msg.translations.isEmpty() &&
                           std::none_of(msg.translations.begin(), msg.translations.end(),
                                        [](const QString& s) { return s.isEmpty(); });
            // Entries kept only for texts that have left the code are dropped here.
            if (type != u"obsolete" && type != u"vanished") out.append(msg);
            // This variable outlives the message, so it is emptied before the next one begins.
            type.clear();
        }
    }
    // After an error the messages read so far are thrown away, so half a file cannot pass for a
    // whole one.
    return xml.hasError() ? QList<Message>() : out;
}

// %1, %2 ... and %n, sorted: a translation has exactly the source's markers.
QStringList Markers(const QString& text) {
    // Compiled once and kept. All digits belong to the marker, so %10 is one marker and not %1
    // followed by a zero.
    static const QRegularExpression marker(QStringLiteral("%(\\d+|n)"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();) found.append(it.next().captured(0));
    // Sorting lets a translation change the word order: "%2 von %1" and "%1 of %2" both give %1,
    // %2. Repeated markers stay in the list, so their number has to match too.
    found.sort();
    return found;
}

// The path lies in the source tree, not among the built files: "de" gives
// translations/tessarine_de.ts.
QString TsPath(const QString& language) {
    return QStringLiteral(TESSARINE_SOURCE_DIR "/translations/tessarine_%1.ts").arg(language);
}

// The child process of probeWindowTexts, with the locale variables given ("LANGUAGE=de
// LC_ALL=C.UTF-8") and no others: prints the texts it sees, one "key=value" a line.
QString RunProbe(const QByteArray& locale) {
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All four are removed first, or the session of whoever runs the tests would help to decide
    // the child's language.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        env.remove(QString::fromLatin1(var));
    // "LANGUAGE=de LC_ALL=C.UTF-8" gives two assignments. An empty argument splits into one empty
    // piece, which is passed over, so the child then runs with none of the four set.
    for (const QByteArray& assignment : locale.split(' '))
        if (!assignment.isEmpty())
            env.insert(QString::fromLatin1(assignment).section(u'=', 0, 0),
                       QString::fromLatin1(assignment).section(u'=', 1));
    // Lets probeWindowTexts past its guard; without the variable the child would skip the test.
    env.insert(QStringLiteral("TESSARINE_TEXT_PROBE"), QStringLiteral("1"));
    probe.setProcessEnvironment(env);
    // The child is this same program, told to run the one slot.
    probe.start(QCoreApplication::applicationFilePath(),
                {support::CurrentQtTestFile(), QStringLiteral("probeWindowTexts"),
                 QStringLiteral("-silent")});
    // A child that does not start or takes longer than a minute gives an empty string, which the
    // calling test reports as a probe that printed nothing.
    if (!probe.waitForFinished(60000)) return {};
    return QString::fromUtf8(probe.readAllStandardOutput());
}

// Finds the line of one key among whatever else the child printed. The "=" is part of the match,
// so "dialog" does not pick up the "dialogTab" line. A key that is absent gives "<missing box>" or
// the like, which then shows up in the failed comparison.
QString ProbeValue(const QString& output, const QString& key) {
    for (const QString& line : output.split(u'\n'))
        if (line.startsWith(key + u'=')) return line.mid(key.size() + 1).replace(u'\x1f', u'\n');
    return QStringLiteral("<missing %1>").arg(key);
}

}  // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot named with
// _data first to fill the table of the test it belongs to.
class TestDesktop : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        // Comes before any window is made, so that the tests work with the temporary home from the
        // start.
        fixture::useHome(m_home);
        // scripts/wayland-check.sh runs these tests on a compositor and looks for this.
        qInfo("platform: %s", qPrintable(QGuiApplication::platformName()));
    }

    // Run as a child of windowTextsFollowTheUserLanguage with LANGUAGE set, as a user's
    // session sets it: the window, a dialog and a message box, printed.
    void probeWindowTexts() {
        // An ordinary run of the whole class reaches this slot as well, and there it has nothing
        // to do.
        if (qEnvironmentVariableIsEmpty("TESSARINE_TEXT_PROBE"))
            QSKIP("run by windowTextsFollowTheUserLanguage");
        // QLocale::system() takes the language from the variables that RunProbe put into this
        // child's environment.
        const QString installed = InstallTranslations(
            QLocale::system(), {QStringLiteral(TESSARINE_BINARY_DIR "/translations")});
        QTemporaryDir dir;
        // Made after the translations are installed, since the texts are looked up while the
        // widgets are being built.
        fixture::Window w(dir.path());
        QTextStream out(stdout);
        // The value is taken by copy because replace() changes it in place. A line break inside a
        // text becomes \x1f, which keeps the output at one line a key; ProbeValue turns it back.
        auto put = [&out](const QString& key, QString value) {
            out << key << u'=' << value.replace(u'\n', u'\x1f') << u'\n';
        };
        put(QStringLiteral("installed"), installed);
        put(QStringLiteral("file"), find<QMenu>(w.get(), "File1")->title());
        put(QStringLiteral("exit"), find<QAction>(w.get(), "Exit1")->iconText());
        put(QStringLiteral("tip"), find<EmptyListTip>(w.get(), "pnl_Tip")->text());
        {
            tess::JobOptions options;
            // The title and the tab are readable without showing the dialog, so no event loop is
            // needed here.
            Tfrm_Settings dialog(options, Tfrm_Settings::General);
            put(QStringLiteral("dialog"), dialog.windowTitle());
            put(QStringLiteral("dialogTab"), find<QTabWidget>(&dialog, "PageControl1")->tabText(0));
        }
        QString boxText, yesText;
        // Queued before the action is triggered: the message box runs its own event loop inside
        // trigger(), and only from that loop can the box be read and closed.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                // The main window is among the top-level widgets too and is passed over.
                if (!box) continue;
                boxText = box->text();
                yesText = box->button(QMessageBox::Yes)->text();
                // Clicked after both texts are taken. It ends the box's event loop, so trigger()
                // returns, and it answers the question with No.
                box->button(QMessageBox::No)->click();
            }
        });
        find<QAction>(w.get(), "RestoreDefaultSettings1")->trigger();
        put(QStringLiteral("box"), boxText);
        put(QStringLiteral("yes"), yesText);
        out.flush();
    }

    // Each row holds the variables for the child and the six texts expected from it, in the order
    // of the columns.
    void windowTextsFollowTheUserLanguage_data() {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("exit");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("yes");
        // Shared by all the rows in which no translation may be used.
        const QString english[] = {"File",
                                   "Exit",
                                   "Output settings",
                                   "General",
                                   "Are you sure you want to restore default settings?",
                                   "&Yes"};
        // LANGUAGE decides even though LC_ALL names the C locale with a UTF-8 character set.
        QTest::newRow("German")
            << QByteArray("LANGUAGE=de LC_ALL=C.UTF-8") << "Datei"
            << "Beenden"
            << "Ausgabeeinstellungen"
            << "Allgemein"
            << "Möchten Sie die Standardeinstellungen wirklich wiederherstellen?"
            << "&Ja";
        // There is no file for de_AT, so plain German has to be found for it before the English
        // that stands second in the list.
        QTest::newRow("German of Austria, English second")
            << QByteArray("LANGUAGE=de_AT:en LANG=C.UTF-8") << "Datei"
            << "Beenden"
            << "Ausgabeeinstellungen"
            << "Allgemein"
            << "Möchten Sie die Standardeinstellungen wirklich wiederherstellen?"
            << "&Ja";
        // The region belongs to the file's name here, and LANGUAGE is the only variable set.
        QTest::newRow("Brazilian Portuguese")
            << QByteArray("LANGUAGE=pt_BR") << "Arquivo"
            << "Sair"
            << "Configurações de saída"
            << "Geral"
            << "Tem certeza de que deseja restaurar as configurações padrão?"
            << "&Sim";
        // Without LANGUAGE the other variables decide, in the order LC_ALL, LC_MESSAGES, LANG. In
        // the second entry the message locale is Swiss German and LANG is French, and German must
        // win.
        for (const char* variables :
             {"LC_ALL=de_DE.UTF-8", "LC_MESSAGES=de_CH.UTF-8 LANG=fr_FR", "LANG=de_DE.UTF-8"})
            QTest::newRow(variables)
                << QByteArray(variables) << "Datei"
                << "Beenden"
                << "Ausgabeeinstellungen"
                << "Allgemein"
                << "Möchten Sie die Standardeinstellungen wirklich wiederherstellen?"
                << "&Ja";
        // These all end in English. "en_GB:de" must stop at the English that comes first although
        // a German file exists, "xx" has no file at all, and the last entry sets no variable.
        for (const char* variables : {"LANGUAGE=en LC_ALL=C.UTF-8", "LANGUAGE=en_GB:de",
                                      "LANGUAGE=xx LC_ALL=C.UTF-8", "LANGUAGE=C", "LANG=C", ""})
            QTest::newRow(variables) << QByteArray(variables) << english[0] << english[1]
                                     << english[2] << english[3] << english[4] << english[5];
    }
    void windowTextsFollowTheUserLanguage() {
        QFETCH(QByteArray, language);
        QFETCH(QString, file);
        QFETCH(QString, exit);
        QFETCH(QString, dialog);
        QFETCH(QString, tab);
        QFETCH(QString, box);
        QFETCH(QString, yes);
        // A child process for each row, because the language is chosen from the environment at the
        // start.
        const QString out = RunProbe(language);
        QVERIFY2(!out.isEmpty(), "the probe printed nothing");
        QCOMPARE(ProbeValue(out, "file"), file);
        QCOMPARE(ProbeValue(out, "exit"), exit);
        QCOMPARE(ProbeValue(out, "dialog"), dialog);
        QCOMPARE(ProbeValue(out, "dialogTab"), tab);
        QCOMPARE(ProbeValue(out, "box"), box);
        QCOMPARE(ProbeValue(out, "yes"), yes);
        // The table has no column for the tip, so only the rows that expect English compare it,
        // line break included.
        if (file == u"File")
            QCOMPARE(ProbeValue(out, "tip"),
                     QStringLiteral("To add photos use the Add button.\nYou can also drag "
                                    "photos from your file manager."));
    }

    // Every text of the code has a finished translation in every language, with the
    // source's place markers. A text added to the code without one fails here by name:
    // scripts/update-translations.sh brings it into the .ts files to be translated.
    void everyTranslationIsComplete() {
        QTemporaryDir dir;
        const QString fresh = dir.filePath("fresh.ts");
        QProcess lupdate;
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        // Extracts into a new file, which therefore holds the texts that the code has now and
        // nothing left over from earlier ones.
        lupdate.start(QStringLiteral(TESSARINE_LUPDATE),
                      {"-silent", "-locations", "none", "-I", TESSARINE_SOURCE_DIR "/src",
                       TESSARINE_SOURCE_DIR "/src/app", "-ts", fresh});
        QVERIFY(lupdate.waitForFinished(60000));
        QCOMPARE(lupdate.exitCode(), 0);
        const QList<Message> code = ReadTs(fresh);
        // Guards the loops below: an extraction that found nothing would give them nothing to
        // check, and the test would pass.
        QVERIFY(code.size() > 100);

        // Faults are gathered instead of failing at the first, so one run names everything that is
        // still to be translated.
        QStringList faults;
        for (const QString& language : kLanguages) {
            QHash<QPair<QString, QString>, Message> translated;
            const QList<Message> messages = ReadTs(TsPath(language));
            // With no messages read, the loop below also reports every text of the code as absent
            // from this file.
            if (messages.isEmpty()) faults.append(TsPath(language) + ": missing or unreadable");
            for (const Message& m : messages) translated.insert({m.context, m.source}, m);
            // Goes through the code's texts, not the file's, so an additional entry in a .ts file
            // is no fault.
            for (const Message& m : code) {
                const auto it = translated.constFind({m.context, m.source});
                const QString where =
                    QStringLiteral("%1 [%2] \"%3\"").arg(language, m.context, m.source);
                if (it == translated.cend()) {
                    faults.append(where +
                                  ": not in the .ts file (run scripts/update-translations.sh)");
                    continue;
                }
                // An unfinished entry may have no text, so its markers are not compared.
                if (!it->finished) {
                    faults.append(where + ": not translated");
                    continue;
                }
                // Each plural form is compared by itself; one form without its marker is enough
                // for a fault.
                for (const QString& t : it->translations) {
                    QStringList want = Markers(m.source);
                    // A plural form may leave out the count ("1 image" style forms keep it).
                    if (Markers(t) != want)
                        faults.append(where + ": place markers " + Markers(t).join(u',') +
                                      " instead of " + want.join(u','));
                }
            }
        }
        // noquote() keeps the line breaks between the faults. The check that follows states only
        // their number.
        if (!faults.isEmpty()) qWarning().noquote() << faults.join(u'\n');
        QVERIFY2(
            faults.isEmpty(),
            qPrintable(QStringLiteral("%1 translation faults, listed above").arg(faults.size())));
    }

    // The check above finds a fault of each kind in a file made for it.
    void theCompletenessRulesFindFaults() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.ts");
        // One fault to a message: a lost %2, an entry marked unfinished, and a plural whose second
        // form is empty.
        QVERIFY(fixture::writeFile(path, R"(<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS><TS version="2.1" language="de"><context><name>C</name>
<message><source>Done %1 of %2</source><translation>Fertig %1</translation></message>
<message><source>Open</source><translation type="unfinished"></translation></message>
<message numerus="yes"><source>%n images</source><translation><numerusform>%n Bild</numerusform><numerusform></numerusform></translation></message>
</context></TS>)"));
        const QList<Message> m = ReadTs(path);
        QCOMPARE(m.size(), 3);
        // A lost marker does not make a message unfinished. It is Markers that tells the two
        // apart, with %1 on one side and %1, %2 on the other.
        QVERIFY(m[0].finished);
        QVERIFY(Markers(m[0].translations[0]) != Markers(m[0].source));
        QVERIFY(!m[1].finished);
        // This entry has no type attribute; the empty second form alone makes it unfinished.
        QVERIFY(!m[2].finished);
    }

    void captionsAndCoreMessagesTranslate() {
        // A result that is not empty means that a translation was installed. Without one, every
        // comparison below would fail for the same reason.
        QVERIFY(!InstallTranslations(QLocale(QStringLiteral("de")),
                                     {QStringLiteral(TESSARINE_BINARY_DIR "/translations")})
                     .isEmpty());
        QCOMPARE(TrCaption("Top Left"), QStringLiteral("Oben links"));
        // The blank at the end belongs to the text and has to survive the translation.
        QCOMPARE(TrCaption("None "), QStringLiteral("Keine "));
        // The size is kept as it is and only the words in the brackets are translated. The DVD
        // caption below has no words to translate and comes back unchanged.
        QCOMPARE(TrCaption("1280x1024 (Custom size)"), QStringLiteral("1280x1024 (Eigene Größe)"));
        QCOMPARE(TrCaption("720x576 (DVD PAL)"), QStringLiteral("720x576 (DVD PAL)"));
        QCOMPARE(TrCaption("Lanczos3 (Default)"), QStringLiteral("Lanczos3 (Standard)"));
        // The path contains "%2" on purpose: it is part of a file name and must not be taken for a
        // place marker while the sentence is put together.
        QCOMPARE(TrCoreMessage("Unable to write to /x/%2 y.ini"),
                 QStringLiteral("In /x/%2 y.ini kann nicht geschrieben werden"));
        // The sentence about the file is translated, while the reason behind it passes through as
        // it came.
        QCOMPARE(TrCoreMessage("Cannot open file \"/a b.ctj\". No such file."),
                 QStringLiteral("Die Datei „/a b.ctj“ kann nicht geöffnet werden. No such file."));
        QCOMPARE(TrCaption("Long edge 1600 (Custom size)"),
                 QStringLiteral("Lange Seite 1600 (Eigene Größe)"));
        QCOMPARE(TrCaption("50% (Custom size)"), QStringLiteral("50% (Eigene Größe)"));
        // A text that matches no known message is returned as it is, and so is an empty one.
        QCOMPARE(TrCoreMessage("Something else"), QStringLiteral("Something else"));
        QCOMPARE(TrCoreMessage(QString()), QString());
        // Puts English back for the tests that follow, and the caption after it shows that the
        // German one is really gone.
        InstallTranslations(QLocale(QStringLiteral("en")));
        QCOMPARE(TrCaption("Top Left"), QStringLiteral("Top Left"));
    }

    void ctrlQClosesLikeFileExit() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        QVERIFY(w->isVisible());
        QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
        // Polled, as the window need not have closed by the time the key press returns.
        QTRY_VERIFY(!w->isVisible());
        QVERIFY(QFile::exists(dir.filePath("tessarine.ini")));  // closed as Exit closes
    }

    void anUnwritableSettingsFileCanBeLeftUnsaved() {
        QTemporaryDir dir;
        // An ordinary file stands where the settings path needs a folder, so nothing can be
        // created below it, whatever rights the user has.
        QVERIFY(fixture::writeFile(dir.filePath("not-a-folder"), "x"));
        Tfrm_Main window(dir.filePath("not-a-folder/tessarine.ini"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // In place before close(), which opens the question and does not return until it is
        // answered.
        fixture::BoxWatcher boxes(QMessageBox::Discard);
        QVERIFY(window.close());
        // Exactly one question: after Discard the window closes without asking again.
        QCOMPARE(boxes.seen.count, 1);
        QVERIFY(!window.isVisible());
    }

    void aDarkPaletteGivesADarkLog() {
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 45));
        dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::Text, QColor(230, 230, 230));
        LogView log;
        // The three lines are added before the palette changes, so lines already in the log have
        // to follow it.
        log.appendLine("Done", tess::LogColour::Black);
        log.appendLine("a.jpg ... OK", tess::LogColour::Green);
        log.appendLine("b.jpg ... Error", tess::LogColour::Red, "broken");
        log.setPalette(dark);
        // Lightness runs from 0 to 255, and the dark sheet's is 30.
        QVERIFY(log.palette().color(QPalette::Base).lightness() < 64);
        // Each line's colour stands out from the sheet on both palettes.
        for (const QPalette& palette : {QApplication::palette(), dark}) {
            log.setPalette(palette);
            const int sheet = palette.color(QPalette::Base).lightness();
            for (int row = 0; row < 3; ++row) {
                const QVariant fg = log.model()->index(row, 0).data(Qt::ForegroundRole);
                // A row without a colour of its own is drawn in the palette's text colour, so that
                // is the one measured.
                const QColor colour =
                    fg.isValid() ? fg.value<QColor>() : palette.color(QPalette::Text);
                // Plain green (0, 128, 0) has lightness 64. On the dark sheet of 30 that differs
                // by only 34 and would fail, so the log has to use a lighter green there; on a
                // white sheet it differs by 191.
                QVERIFY2(std::abs(colour.lightness() - sheet) > 90,
                         qPrintable(QStringLiteral("row %1 lightness %2 on %3")
                                        .arg(row)
                                        .arg(colour.lightness())
                                        .arg(sheet)));
            }
        }
        // The light sheet keeps the log's own colours.
        log.setPalette(QApplication::palette());
        // Row 1 is the green line. It has been through the dark palette twice by now, and its
        // first colour must come back exactly.
        QCOMPARE(log.model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(0, 128, 0));
    }

    void theLogScrollsSidewaysAndSelectsAll() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        auto* log = find<LogView>(w.get(), "log_Main");
        // The log lies on a page of a stack and has to be the page shown before it can be laid out
        // and take the focus.
        find<QStackedWidget>(w.get(), "pnl_Pages")
            ->setCurrentWidget(find<QWidget>(w.get(), "pnl_Log"));
        log->appendLine("short", tess::LogColour::Black);
        // Long enough to be wider than the view, which the scroll bar's range then shows.
        const QString longLine = QString(400, u'x') + QStringLiteral(" ... OK");
        log->appendLine(longLine, tess::LogColour::Green);
        // The range follows from the layout, which may need a turn of the event loop.
        QTRY_VERIFY(log->horizontalScrollBar()->maximum() > 0);
        log->setFocus();
        QTest::keyClick(w.get(), Qt::Key_A, Qt::ControlModifier);
        // Both appended lines, and no others: a new window's log starts empty.
        QCOMPARE(log->selectionModel()->selectedRows().size(), 2);
    }

    void saveToExpandsTheHomeFolder() {
        const QString home = QDir::homePath();
        // Only a "~" at the very beginning stands for the home folder, alone or followed by "/".
        // "~other" would name another user's home and stays as typed, as does a "~" further inside
        // a path.
        QCOMPARE(ExpandHome("~"), home);
        QCOMPARE(ExpandHome("~/out"), home + "/out");
        QCOMPARE(ExpandHome("~other/out"), QStringLiteral("~other/out"));
        QCOMPARE(ExpandHome("/a/~/b"), QStringLiteral("/a/~/b"));
        QTemporaryDir dir;
        // The same rule has to hold for both ways into the option: the settings file here and the
        // input field below.
        fixture::Window w(dir.path(), "[General]\nOutput=~/from-file\n");
        QCOMPARE(w->options().Output, home + "/from-file");
        find<QLineEdit>(w.get(), "txt_Output")->setText("~/typed");
        QCOMPARE(w->options().Output, home + "/typed");
    }

    void theFolderChooserOpensAtSaveTo() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("out/sub")));
        fixture::Window w(dir.path());
        // The two last folders do not exist. The chooser has to go up to the nearest one that
        // does, which is out/sub.
        find<QLineEdit>(w.get(), "txt_Output")->setText(dir.filePath("out/sub/not-yet/deeper"));
        QString opened;
        // Queued ahead of the click, because the file dialog keeps control until it is closed.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(widget)) {
                    opened = d->directory().absolutePath();
                    // Closes the chooser without a choice, which lets the click below return.
                    d->reject();
                }
        });
        QMetaObject::invokeMethod(find<QWidget>(w.get(), "btn_Browse"), "click");
        QCOMPARE(opened, QDir(dir.filePath("out/sub")).absolutePath());
    }

    // During and after a run the status bar counts the photos done and the time; back on
    // the list it counts the list again.
    void theStatusBarFollowsARun() {
        QTemporaryDir dir;
        QVERIFY(fixture::writePhoto(dir.filePath("in/a.png")));
        QVERIFY(fixture::writePhoto(dir.filePath("in/b.png")));
        // The settings text is complete before the window is made, so the run starts with the
        // output folder and the options given here.
        fixture::Window w(dir.path(), "[General]\nOutput=" + dir.filePath("out").toUtf8() +
                                          "\nResize=1\nResizeItem=0\nConvert=1\nConvertItem=1\n");
        w.add({dir.filePath("in")});
        QCOMPARE(w.status(), QStringLiteral("2 images"));
        find<QAction>(w.get(), "Start1")->trigger();
        // Read right after the start. How far the run has come by then depends on the machine, so
        // 0, 1 and 2 photos done are all accepted.
        QVERIFY(QRegularExpression("^[0-2] of 2 photos done, 0:0\\d elapsed$")
                    .match(w.status())
                    .hasMatch());
        // The button becoming usable again marks the end of the run.
        QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "btn_Process")->isEnabled(), 20000);
        QVERIFY2(QRegularExpression("^2 of 2 photos done, 0:\\d\\d elapsed$")
                     .match(w.status())
                     .hasMatch(),
                 qPrintable(w.status()));
        // After a finished run the button leads back to the list, and with it the count of the
        // listed images returns.
        QMetaObject::invokeMethod(find(w.get(), "btn_Process"), "click");
        QCOMPARE(w.status(), QStringLiteral("2 images"));
    }

    // On a wide window the task panel's lists keep a readable width.
    void theTaskListsStayReadableWhenWide() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        w->resize(1920, 900);
        // Resizing may take effect only after the window system has answered, so the width is
        // awaited.
        QTRY_COMPARE(w->width(), 1920);
        for (const char* name : {"cb_Resize", "cb_Convert"}) {
            auto* list = find<QComboBox>(w.get(), name);
            // An upper limit of 360 pixels, except where the entries need more: a list that asks
            // for 300 may be up to 360 wide, one that asks for 420 up to 420.
            QVERIFY2(list->width() <= std::max(360, list->sizeHint().width()), name);
            // The lower limit: a narrow list must not pass by being squeezed.
            QVERIFY2(list->width() >= list->minimumSizeHint().width(), name);
        }
    }

    // A longer tip of a translation wraps on a narrow list instead of being cut.
    void theEmptyListTipWrapsWhenNarrow() {
        QWidget list;  // the tip lives over the list, never as a window of its own
        EmptyListTip tip(&list);
        tip.setText(
            QStringLiteral("Чтобы добавить фотографии, нажмите кнопку «Добавить».\n"
                           "Фотографии можно также перетащить из файлового менеджера."));
        // Far more room than the text needs, so the size taken next is the tip's own, without
        // additional line breaks.
        tip.fitInto(2000);
        const QSize own = tip.size();
        QVERIFY(own.width() < 2000);
        // Half of its own width forces the lines to wrap, and the height has to grow with them.
        tip.fitInto(own.width() / 2);
        QCOMPARE(tip.width(), own.width() / 2);
        QVERIFY(tip.height() > own.height());
        // Given room again, the tip returns to exactly its first size, so an earlier narrow fit
        // must leave no trace.
        tip.fitInto(2000);
        QCOMPARE(tip.size(), own);
    }

    // The intake dialog keeps its width in English and widens for a longer translation.
    void theIntakeDialogFitsItsProgressText() {
        // Installs the language, builds a dialog in it and returns the width. The language stays
        // installed afterwards.
        auto widthIn = [](const char* language) {
            InstallTranslations(QLocale(QString::fromLatin1(language)),
                                {QStringLiteral(TESSARINE_BINARY_DIR "/translations")});
            Tfrm_Insert dialog(
                QStringList(), [] { return QSet<QString>(); }, nullptr);
            return dialog.width();
        };
        QCOMPARE(widthIn("en"), 350);
        // A translation may widen the dialog but never make it narrower than in English.
        QVERIFY(widthIn("ja") >= 350);
        const int german = widthIn("de");
        // Ahead of the last check, because a failing QVERIFY leaves the function at once.
        InstallTranslations(QLocale(QStringLiteral("en")));
        QFont font;
        // Measures the German progress text with six digits in both numbers, as a large intake
        // would show it.
        const int text = QFontMetrics(font).horizontalAdvance(
            QStringLiteral("Bilder werden hinzugefügt... 888888 von 888888"));
        QVERIFY(german >= text + 64);
    }

    void theUpdateCommandsHideWithoutAnAddress() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        auto* check = find<QAction>(w.get(), "Checkforupdate1");
        auto* onStartup = find<QAction>(w.get(), "Checkforupdateonstartup1");
        // As built: a build with -DTESSARINE_UPDATE_URL= has neither command.
        QCOMPARE(check->isVisible(), !tess::DefaultUpdateAddress().isEmpty());
        QCOMPARE(onStartup->isVisible(), !tess::DefaultUpdateAddress().isEmpty());
        // Sets both states by hand, so hiding and showing are tested whichever way the program was
        // built.
        w->ShowUpdateCommands(false);
        QVERIFY(!check->isVisible());
        QVERIFY(!onStartup->isVisible());
        // No two separators in a row are left behind.
        for (const char* menu : {"Settings1", "Help3"}) {
            bool lastWasSeparator = false;
            for (QAction* a : find<QMenu>(w.get(), menu)->actions()) {
                // Hidden actions are not seen by the user, so two separators with only hidden
                // commands between them count as neighbours.
                if (!a->isVisible()) continue;
                QVERIFY(!(lastWasSeparator && a->isSeparator()));
                lastWasSeparator = a->isSeparator();
            }
        }
        w->ShowUpdateCommands(true);
        QVERIFY(check->isVisible());
    }

    void theWindowFitsASmallScreen() {
        QTemporaryDir dir;
        fixture::Window w(dir.path());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The frame includes the title bar, and the available area leaves out the desktop's
        // panels, so the window with its decoration has to fit.
        QVERIFY(w->frameGeometry().height() <= area.height());
        QVERIFY(w->geometry().top() >= area.top());
    }

    void theVersionNeedsNoDisplay() {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes as well: a value such as "offscreen" in the tests' own environment
        // would let the program open a GUI without any display and hide a failure.
        for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(var));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TESSARINE_BINARY_DIR "/tessarine"), {"--version"});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        // The whole output is compared, so nothing else may be printed, not even a warning on
        // standard output.
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()),
                 QStringLiteral("tessarine " TESSARINE_VERSION "\n"));
        // The same process object is used again after the first run has finished, and it keeps the
        // reduced environment.
        program.start(QStringLiteral(TESSARINE_BINARY_DIR "/tessarine"), {"--help"});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        const QString help = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY(help.startsWith("Usage: tessarine [options] [names...]"));
        QVERIFY(help.contains("--version"));
    }

  private:
    // Lives as long as the test object, and the folder is removed along with it.
    QTemporaryDir m_home;
};

// Creates the QApplication that the widgets need and then runs the slots.
QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
