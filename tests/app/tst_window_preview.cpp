// SPDX-License-Identifier: GPL-3.0-or-later
// The preview pane of the window, offscreen: which selections make a request, clearing,
// a photo that cannot be decoded, a request superseded while decoding, a resize; and the
// decoder's fit.

#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "app/preview_decoder.h"
#include "app/preview_pane.h"
#include "app/window_fixture.h"
#include "engine/codecs/exif_fixture.h"
#include "engine/codecs/image_writer.h"
#include "engine/imaging/engine_control.h"

using fixture::find;

// Sends mouse and key events to the photo list of an offscreen window and checks what the preview
// pane does with them; two further tests call the decoder's functions directly. A selection
// changes the pane's path within the event itself, while its picture comes later from a decode and
// is announced by pictureReady. So path() is compared at once, and a new picture only after
// waiting on a signal spy. The photos written by initTestCase are shared by the tests, and each
// window test builds a window of its own.
class TestWindowPreview : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void initTestCase() {
        fixture::useHome(m_home);
        // Later checks rest on these sizes: a.jpg is 4:3 and larger than the pane, c.bmp is small
        // enough to be shown unscaled.
        QVERIFY(fixture::writePhoto(m_photos.filePath("a.jpg"), 1600, 1200));
        QVERIFY(fixture::writePhoto(m_photos.filePath("b.png"), 300, 900));
        QVERIFY(fixture::writePhoto(m_photos.filePath("c.bmp"), 200, 100));
        QVERIFY(fixture::writeFile(m_photos.filePath("d.jpg"), "no JPEG at all"));
        // Slow enough to decode that a second request comes while it runs.
        QVERIFY(fixture::writePhoto(m_photos.filePath("big.png"), 6000, 4000));
    }

    void clickingTheShownRowAgainMakesNoRequest() {
        fixture::Window w(m_dir.path());
        w.add(paths({"a.jpg", "b.png", "c.bmp"}));
        PreviewPane* pane = find<PreviewPane>(w.get(), "pnl_Preview");
        // Connected before the click, so a signal sent early is not missed.
        QSignalSpy ready(pane, &PreviewPane::pictureReady);
        QVERIFY(pane->isTipVisible());
        QVERIFY(!pane->hasWhiteBackground());

        click(w, 0);
        QVERIFY(!pane->isTipVisible());
        QVERIFY(pane->hasWhiteBackground());
        QCOMPARE(pane->path(), m_photos.filePath("a.jpg"));
        QVERIFY(ready.wait(10000));
        // takeFirst also empties the spy, so what it holds later belongs to later requests.
        QCOMPARE(ready.takeFirst(), QVariantList({m_photos.filePath("a.jpg"), true}));
        // Fitted into the control, proportions kept.
        const QImage& picture = pane->image()->picture();
        QVERIFY(picture.width() <= pane->image()->width() &&
                picture.height() <= pane->image()->height());
        // An exact 4:3 picture gives 0. Rounding one side by a pixel gives 3 for the width or 4
        // for the height, which is why 4 is still accepted.
        QVERIFY(qAbs(picture.width() * 3 - picture.height() * 4) <= 4);
        QVERIFY(w->isEnabled());

        click(w, 0);
        QVERIFY(!pane->isDecoding());
        // Here the wait has to time out: a signal within 200 ms would mean that the second click
        // had started a decode after all.
        QVERIFY(!ready.wait(200));
        QVERIFY(!pane->image()->picture().isNull());

        // Ctrl+click a second row: two selected, the pane clears and shows the tip.
        click(w, 1, Qt::ControlModifier);
        QCOMPARE(w.list()->selectionModel()->selectedRows().size(), 2);
        QVERIFY(pane->path().isEmpty());
        QVERIFY(pane->image()->picture().isNull());
        QVERIFY(pane->isTipVisible());
        // With two of three rows selected the background is not white; with all rows selected, in
        // the next test, it is.
        QVERIFY(!pane->hasWhiteBackground());
    }

    // No step here waits for a picture, so the pane has to clear whether or not the decode begun
    // by the click has finished.
    void removingRowsAndSelectAll() {
        fixture::Window w(m_dir.path());
        w.add(paths({"a.jpg", "b.png", "c.bmp"}));
        PreviewPane* pane = find<PreviewPane>(w.get(), "pnl_Preview");
        click(w, 1);
        QCOMPARE(pane->path(), m_photos.filePath("b.png"));

        // Select All on three rows: cleared, the tip on a white background.
        find<QAction>(w.get(), "SelectAll1")->trigger();
        QVERIFY(pane->path().isEmpty());
        QVERIFY(pane->isTipVisible());
        QVERIFY(pane->hasWhiteBackground());

        // Removing the previewed row clears the pane.
        click(w, 1);
        QCOMPARE(pane->path(), m_photos.filePath("b.png"));
        find<QAction>(w.get(), "Remove1")->trigger();
        QCOMPARE(w.names(), QStringList({"a.jpg", "c.bmp"}));
        QVERIFY(pane->path().isEmpty());
        QVERIFY(pane->isTipVisible());

        // The run deselects every row and empties the pane.
        click(w, 0);
        QVERIFY(!pane->path().isEmpty());
        fixture::BoxWatcher boxes;
        w->findChild<QAction*>("Start1")->trigger();
        QVERIFY(pane->path().isEmpty());
        // Lets the run end before the window goes out of scope.
        QTRY_VERIFY_WITH_TIMEOUT(find(w.get(), "btn_Process")->isEnabled(), 20000);
    }

    void arrowKeysPreviewEachRowWhenReleased() {
        fixture::Window w(m_dir.path());
        w.add(paths({"a.jpg", "b.png", "c.bmp"}));
        PreviewPane* pane = find<PreviewPane>(w.get(), "pnl_Preview");
        click(w, 0);
        w.list()->setFocus();
        // Press and release are sent apart because the view moves its current row on the press,
        // while the pane must follow only on the release. keyClick below sends both.
        QTest::keyPress(w.list(), Qt::Key_Down);
        QCOMPARE(pane->path(), m_photos.filePath("a.jpg"));  // not before the key is released
        QTest::keyRelease(w.list(), Qt::Key_Down);
        QCOMPARE(pane->path(), m_photos.filePath("b.png"));
        QTest::keyClick(w.list(), Qt::Key_Down);
        QCOMPARE(pane->path(), m_photos.filePath("c.bmp"));
    }

    void aPhotoThatCannotBeDecodedLeavesThePaneEmpty() {
        fixture::Window w(m_dir.path());
        w.add(paths({"d.jpg"}));
        PreviewPane* pane = find<PreviewPane>(w.get(), "pnl_Preview");
        QSignalSpy ready(pane, &PreviewPane::pictureReady);
        // In place before the click, so a message box opened by the failed decode would be
        // counted; the failure is told by pictureReady's false alone.
        fixture::BoxWatcher boxes;
        click(w, 0);
        QVERIFY(ready.wait(10000));
        QCOMPARE(ready.takeFirst(), QVariantList({m_photos.filePath("d.jpg"), false}));
        QVERIFY(pane->image()->picture().isNull());
        QVERIFY(!pane->isTipVisible());
        QCOMPARE(boxes.seen.count, 0);
        QVERIFY(w->isEnabled());
    }

    void aNewerRequestSupersedesOneStillDecoding() {
        fixture::Window w(m_dir.path());
        w.add(paths({"big.png", "c.bmp"}));
        PreviewPane* pane = find<PreviewPane>(w.get(), "pnl_Preview");
        QSignalSpy ready(pane, &PreviewPane::pictureReady);
        click(w, 0);
        // A precondition of the test: were the big photo already decoded, the second click would
        // supersede nothing.
        QVERIFY(pane->isDecoding());
        QVERIFY(w->isEnabled());  // never disabled while a photo decodes
        click(w, 1);
        QVERIFY(ready.wait(20000));
        QCOMPARE(ready.takeFirst(), QVariantList({m_photos.filePath("c.bmp"), true}));
        QCOMPARE(pane->image()->picture().size(), QSize(200, 100));  // never enlarged
        // Waiting runs the event loop until no decode is left, which gives a late signal for
        // big.png its chance to arrive. Only after that does an empty spy prove the picture was
        // dropped.
        QTRY_VERIFY(!pane->isDecoding());
        QCOMPARE(ready.size(), 0);  // the big photo's picture was dropped
    }

    void aResizeDecodesAgainAtTheNewSize() {
        fixture::Window w(m_dir.path());
        w.add(paths({"a.jpg"}));
        PreviewPane* pane = find<PreviewPane>(w.get(), "pnl_Preview");
        QSignalSpy ready(pane, &PreviewPane::pictureReady);
        click(w, 0);
        QVERIFY(ready.wait(10000));
        const QSize before = pane->image()->picture().size();
        // a.jpg has pixels to spare, so a larger pane gives a larger picture; c.bmp would stay at
        // 200 x 100. No click follows, so the next signal can only come from the resize.
        w->resize(w->width() + 300, w->height() + 200);
        QVERIFY(ready.wait(10000));
        QVERIFY(pane->image()->picture().width() > before.width());
    }

    void fitPreviewSize_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("fit");
        QTest::newRow("smaller stays") << QSize(200, 100) << QSize(400, 300) << QSize(200, 100);
        // The smaller of the two ratios decides: 400/4000 = 0.1 against 300/1000 = 0.3, so both
        // sides shrink by 0.1.
        QTest::newRow("wide") << QSize(4000, 1000) << QSize(400, 300) << QSize(400, 100);
        // Here the height decides: 300/4000 = 0.075, and 1000 x 0.075 = 75.
        QTest::newRow("tall") << QSize(1000, 4000) << QSize(400, 300) << QSize(75, 300);
        // Scaled by 0.01 the height would be 0.01 and round to 0, an empty picture; it is held at
        // 1.
        QTest::newRow("thin line keeps a pixel")
            << QSize(10000, 1) << QSize(100, 100) << QSize(100, 1);
    }

    void fitPreviewSize() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, fit);
        QCOMPARE(FitPreviewSize(picture, box), fit);
    }

    // A camera photo stored sideways (80 x 40, EXIF orientation 6) previews upright: its
    // left column, red, becomes the top row.
    void aPhotoStoredSidewaysPreviewsUpright() {
        tess::Image stored(80, 40, tess::PixelForm::Rgb24);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) {
                std::uint8_t* px = stored.row(y) + 3 * x;
                // Red fills columns 0 to 19 of 80, which become rows 0 to 19 once the photo is
                // turned upright.
                px[0] = x < 20 ? 255 : 0;
                px[1] = 0;
                px[2] = x < 20 ? 0 : 255;
            }
        tess::WriterParams params;
        params.Exif = fixtures::MakeExifBlock(true, {{TIFFTAG_ORIENTATION, TIFF_SHORT, 6}});
        tess::EngineControl control;
        const QString path = m_photos.filePath("sideways.jpg");
        tess::WriteImage(tess::ImageFormat::Jpeg, stored, params, path.toStdString(), control);
        const QImage shown = DecodePreview(path, QSize(400, 300));
        // An ignored orientation would give 80 x 40. The box is larger than the photo either way,
        // so no scaling blurs the result.
        QCOMPARE(shown.size(), QSize(40, 80));
        // Row 5 lies inside the red band and row 75 far below it. A turn in the wrong direction
        // would pass the size check but swap the two colours.
        const QColor top = shown.pixelColor(20, 5);
        const QColor bottom = shown.pixelColor(20, 75);
        // Limits instead of exact values, as JPEG compression shifts the colours a little.
        QVERIFY2(top.red() > 200 && top.blue() < 60, qPrintable(top.name()));
        QVERIFY2(bottom.blue() > 200 && bottom.red() < 60, qPrintable(bottom.name()));
    }

  private:
    QStringList paths(const QStringList& names) const {
        QStringList out;
        for (const QString& n : names) out.append(m_photos.filePath(n));
        return out;
    }
    // The click goes to the viewport because visualRect answers in viewport coordinates and an
    // item view takes its mouse events there. The row has to be scrolled into view, or the point
    // misses it.
    static void click(fixture::Window& w, int row, Qt::KeyboardModifiers mods = {}) {
        QAbstractItemView* list = w.list();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, rect.center());
    }

    QTemporaryDir m_home;
    QTemporaryDir m_dir;
    QTemporaryDir m_photos;
};

QTEST_MAIN(TestWindowPreview)
#include "tst_window_preview.moc"
