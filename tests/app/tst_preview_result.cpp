// SPDX-License-Identifier: GPL-3.0-or-later
// The preview pane's "Result": the file a run writes, made in memory only, with its line
// under the picture; a quality change, a selection change while a result is made, a photo
// that fails, fit and 100 %; and the estimate of the run's output in the status bar.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/preview_pane.h"
#include "app/window_fixture.h"
#include "processing/run_estimate.h"

using fixture::find;

namespace {

// A pane on its own, over options and a list of the test's.
struct Pane {
    tess::JobOptions options = tess::DefaultJobOptions();
    QStringList list;
    PreviewPane pane;

    explicit Pane(const QString& output) {
        options.Output = output;
        pane.resize(400, 360);
        pane.setOptionsSource([this] { return options; });
        pane.setListSource([this] { return list; });
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
    }
    // Shows path's result and waits for it; false when none came.
    bool result(const QString& path, bool* made = nullptr) {
        QSignalSpy ready(&pane, &PreviewPane::resultReady);
        pane.setMode(PreviewPane::Mode::Result);
        pane.setPath(path);
        if (!ready.wait(20000)) return false;
        if (made) *made = ready.last().at(1).toBool();
        return ready.last().at(0).toString() == path;
    }
    QString line() const { return pane.infoLine()->text(); }
};

}  // namespace

class TestPreviewResult : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        fixture::useHome(m_home);
        QVERIFY(fixture::writePhoto(m_photos.filePath("a.jpg"), 1600, 1200));
        QVERIFY(fixture::writePhoto(m_photos.filePath("b.png"), 300, 900));
        QVERIFY(fixture::writeFile(m_photos.filePath("d.jpg"), "no JPEG at all"));
        // Slow enough to make that a second selection comes while it is made.
        QVERIFY(fixture::writePhoto(m_photos.filePath("big.png"), 6000, 4000));
    }

    void theResultIsTheFileARunWrites_data() {
        QTest::addColumn<int>("convertItem");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("format");
        QTest::newRow("JPEG") << tess::ConvertItems::JPEG << "a.jpg"
                              << "JPEG";
        QTest::newRow("PNG") << tess::ConvertItems::PNG << "a.png"
                             << "PNG";
        QTest::newRow("WebP") << tess::ConvertItems::WebP << "a.webp"
                              << "WebP";
    }

    void theResultIsTheFileARunWrites() {
        QFETCH(int, convertItem);
        QFETCH(QString, name);
        QFETCH(QString, format);
        QTemporaryDir dir;
        const QString out = dir.filePath("out");
        fixture::Window w(dir.path(), QStringLiteral("[General]\nUpdate=0\nResize=1\nResizeItem=3\n"
                                                     "Convert=1\nConvertItem=%1\nOutput=%2\n")
                                          .arg(convertItem)
                                          .arg(out)
                                          .toUtf8());
        w.add({m_photos.filePath("a.jpg")});
        PreviewPane* pane = find<PreviewPane>(w.get(), "pnl_Preview");
        QSignalSpy ready(pane, &PreviewPane::resultReady);
        click(w, 0);
        // Reached with the keyboard: the switch takes the focus and Space switches.
        auto* result = find<QAbstractButton>(w.get(), "btn_Result");
        QVERIFY(result->focusPolicy() & Qt::TabFocus);
        result->setFocus();
        QTest::keyClick(result, Qt::Key_Space);
        QCOMPARE(pane->mode(), PreviewPane::Mode::Result);
        QVERIFY(ready.wait(20000));
        QCOMPARE(ready.last(), QVariantList({m_photos.filePath("a.jpg"), true}));
        // Nothing written: the output folder is not even made.
        QVERIFY(!QFileInfo::exists(out));

        const QByteArray shown = pane->resultFile();
        const qint64 source = QFileInfo(m_photos.filePath("a.jpg")).size();
        QCOMPARE(pane->infoLine()->text(),
                 QStringLiteral("640 x 480 %1, %2 (from 1600 x 1200, %3)")
                     .arg(format, tess::ByteSizeText(shown.size()), tess::ByteSizeText(source)));
        // Fitted into the control as the photo is, proportions kept.
        const QImage& picture = pane->image()->picture();
        QVERIFY(picture.width() <= pane->image()->width() &&
                picture.height() <= pane->image()->height());
        QVERIFY(qAbs(picture.width() * 3 - picture.height() * 4) <= 4);
        // One photo: the estimate is its own result.
        QTRY_COMPARE(find<QLabel>(w.get(), "sts_Estimate")->text(),
                     QStringLiteral("about %1 in all").arg(tess::ByteSizeText(shown.size())));

        // "Original": the photo's part only.
        QTest::mouseClick(find<QAbstractButton>(w.get(), "btn_Original"), Qt::LeftButton);
        QCOMPARE(pane->infoLine()->text(),
                 QStringLiteral("1600 x 1200 JPEG, %1").arg(tess::ByteSizeText(source)));

        // The run writes the same bytes.
        fixture::BoxWatcher boxes;
        w->findChild<QAction*>("Start1")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "btn_Process")->isEnabled(), 20000);
        QFile written(out + u'/' + name);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), shown);
    }

    void aQualityChangeChangesTheBytesShown() {
        QTemporaryDir dir;
        Pane p(dir.filePath("out"));
        p.options.JPEGQuality = 95;
        p.list = QStringList{m_photos.filePath("a.jpg")};
        QVERIFY(p.result(m_photos.filePath("a.jpg")));
        const QString before = p.line();
        const qint64 high = p.pane.resultFile().size();
        QTRY_VERIFY(!p.pane.estimateText().isEmpty());  // once the list is summed

        QSignalSpy ready(&p.pane, &PreviewPane::resultReady);
        QSignalSpy estimate(&p.pane, &PreviewPane::estimateChanged);
        p.options.JPEGQuality = 10;
        QVERIFY(ready.wait(20000));
        QVERIFY(p.pane.resultFile().size() < high);
        QVERIFY(p.line() != before);
        QVERIFY(p.line().contains(tess::ByteSizeText(p.pane.resultFile().size())));
        // The estimate went when the options changed and came back with the new result.
        QCOMPARE(estimate.size(), 2);
        QCOMPARE(estimate.at(0).at(0).toString(), QString());
        QCOMPARE(estimate.at(1).at(0).toString(), p.pane.estimateText());
        QVERIFY(!QFileInfo::exists(dir.filePath("out")));
    }

    void aSelectionChangeCancelsTheResultBeingMade() {
        QTemporaryDir dir;
        Pane p(dir.filePath("out"));
        p.options.Resize = false;  // the big photo at its own size: slow
        p.options.ConvertItem = tess::ConvertItems::PNG;
        QSignalSpy ready(&p.pane, &PreviewPane::resultReady);
        p.pane.setMode(PreviewPane::Mode::Result);
        p.pane.setPath(m_photos.filePath("big.png"));
        QTRY_VERIFY(p.pane.isMakingResult());
        p.pane.setPath(m_photos.filePath("b.png"));
        QVERIFY(ready.wait(30000));
        QCOMPARE(ready.takeFirst(), QVariantList({m_photos.filePath("b.png"), true}));
        QCOMPARE(p.pane.image()->picture().height(), qMin(900, p.pane.image()->height()));
        QTRY_VERIFY_WITH_TIMEOUT(!p.pane.isMakingResult(), 30000);
        QCOMPARE(ready.size(), 0);  // the big photo's result never showed
        QVERIFY(p.line().startsWith(QStringLiteral("300 x 900 PNG")));
    }

    void aFailingPhotoShowsTheReasonInRed() {
        QTemporaryDir dir;
        Pane p(dir.filePath("out"));
        bool made = true;
        QVERIFY(p.result(m_photos.filePath("d.jpg"), &made));
        QVERIFY(!made);
        QVERIFY(p.pane.image()->picture().isNull());
        QVERIFY(p.line().contains(QStringLiteral("d.jpg")));
        QCOMPARE(p.pane.infoLine()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(p.pane.estimateText().isEmpty());
        // Back on a photo that works, the line is no longer red.
        QVERIFY(p.result(m_photos.filePath("b.png"), &made));
        QVERIFY(made);
        QVERIFY(p.pane.infoLine()->palette().color(QPalette::WindowText) != QColor(255, 0, 0));
    }

    void aClickTogglesFitAndActualSize() {
        QTemporaryDir dir;
        Pane p(dir.filePath("out"));
        p.options.Resize = false;
        QVERIFY(p.result(m_photos.filePath("a.jpg")));
        PreviewImage* image = p.pane.image();
        QVERIFY(image->picture().width() < 1600);
        QTest::mouseClick(image, Qt::LeftButton);
        QVERIFY(image->isActualSize());
        QCOMPARE(image->picture().size(), QSize(1600, 1200));
        auto* scroll = find<QScrollArea>(&p.pane, "scr_Preview");
        QVERIFY(scroll->horizontalScrollBar()->maximum() > 0);
        QTest::mouseClick(image, Qt::LeftButton);
        QVERIFY(!image->isActualSize());
        QVERIFY(image->picture().width() < 1600);
        QCOMPARE(scroll->horizontalScrollBar()->maximum(), 0);
    }

    // Mean of result / source bytes over the photos looked at, times the list's bytes.
    void theEstimateOverAFewPhotos() {
        QTemporaryDir dir;
        Pane p(dir.filePath("out"));
        p.list = QStringList{m_photos.filePath("a.jpg"), m_photos.filePath("b.png"),
                             m_photos.filePath("big.png")};
        qint64 total = 0;
        for (const QString& path : p.list) total += QFileInfo(path).size();
        double ratios = 0;
        for (const char* name : {"a.jpg", "b.png"}) {
            const QString path = m_photos.filePath(QString::fromLatin1(name));
            QVERIFY(p.result(path));
            ratios += double(p.pane.resultFile().size()) / double(QFileInfo(path).size());
        }
        QTRY_VERIFY(!p.pane.estimateText().isEmpty());
        const qint64 expected = std::llround(ratios / 2 * double(total));
        QCOMPARE(p.pane.estimateText(),
                 QStringLiteral("about %1 in all").arg(tess::ByteSizeText(expected)));
        // A shorter list: summed again.
        p.list.removeLast();
        p.pane.listChanged();
        QVERIFY(p.pane.estimateText().isEmpty());
        const qint64 shorter = total - QFileInfo(m_photos.filePath("big.png")).size();
        QTRY_COMPARE(p.pane.estimateText(),
                     QStringLiteral("about %1 in all")
                         .arg(tess::ByteSizeText(std::llround(ratios / 2 * double(shorter)))));
    }

  private:
    static void click(fixture::Window& w, int row) {
        QAbstractItemView* list = w.list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QTemporaryDir m_home;
    QTemporaryDir m_photos;
};

QTEST_MAIN(TestPreviewResult)
#include "tst_preview_result.moc"
