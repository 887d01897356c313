// SPDX-License-Identifier: GPL-3.0-or-later
// The output settings dialog over a JobOptions record, offscreen.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include "app/dialog_test_support.h"

#include "app/unit_Settings.h"
#include "options/job_options.h"

namespace {

// Every control of the dialog away from what options hold (every list on another item,
// every box toggled, every number moved).
void ChangeEveryControl(QWidget& d) {
    // Toggling instead of setting a fixed state makes each box differ from the record, whatever
    // the record holds.
    for (const char* name : {"chk_Proportions", "chk_Original", "chk_AutoRotate", "chk_Progressive",
                             "chk_Huffman", "chk_Interlaced", "chk_GIFInterlaced",
                             "chk_ColorProfile", "chk_KeepFolders", "chk_KeepFileTime"})
        child<QCheckBox>(d, name)->toggle();
    // chk_TIFFCompression is a list in spite of its prefix, so it belongs here and not with the
    // boxes above.
    for (const char* name :
         {"cb_Filter", "cb_Position", "cb_ColorSpace", "cb_DCT", "cb_PNGFilter", "cb_Compression",
          "chk_TIFFCompression", "cb_Metadata", "cb_ExistingFiles"}) {
        QComboBox* list = child<QComboBox>(d, name);
        // Moves on by one and wraps at the end: with nine items, index 8 becomes (8 + 1) % 9 = 0.
        // A list showing no item, index -1, goes to the first. Each list needs at least two items
        // for this to be a change.
        list->setCurrentIndex((list->currentIndex() + 1) % list->count());
    }
    // A radio button is set, not toggled, since clearing it is the job of its partner. This is a
    // change only when the record has RLE off.
    child<QRadioButton>(d, "chk_RLE")->setChecked(true);
    // The numbers from here on lie inside the ranges of their controls, so they are stored as
    // given, and they differ from each other, so that swapped fields show up.
    child<QSlider>(d, "num_Quality")->setValue(12);
    child<QSlider>(d, "num_Opacity")->setValue(34);
    child<QSpinBox>(d, "num_X")->setValue(56);
    child<QSpinBox>(d, "num_Y")->setValue(78);
    child<QSpinBox>(d, "num_Smooth")->setValue(90);
    child<QSpinBox>(d, "num_TargetSize")->setValue(300);
}

}  // namespace

// Each test fills its own JobOptions record, builds a dialog on it and works the controls by name.
// The dialog holds a reference to the record: it shows the values when constructed and writes them
// back on OK, so the tests read the same record afterwards. The dialogs are opened with show()
// rather than exec(), so the test keeps control and reads result() once the dialog is closed.
class TestSettingsDialog : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void showsTheRecordAndOkStoresItUnchanged_data() {
        QTest::addColumn<bool>("defaults");
        // The two rows together catch a control that ignores its field and merely happens to show
        // the default.
        QTest::newRow("defaults") << true;
        QTest::newRow("every field away from its default") << false;
    }

    void showsTheRecordAndOkStoresItUnchanged() {
        QFETCH(bool, defaults);
        tess::JobOptions options = tess::DefaultJobOptions();
        if (!defaults) {
            options.Proportions = false;
            options.Progressive = options.Interlaced = options.RLE = options.GIFInterlaced = true;
            options.Huffman = options.UseOriginal = true;
            options.AutoRotate = false;
            // 13 is the last filter in the list; 14 already shows no item, as a later test checks.
            options.ResizeFilter = 13;
            options.JPEGQuality = 33;
            options.PNGFilter = 2;
            options.Compression = 4;
            options.Smooth = 7;
            options.ColorSpace = 5;
            options.DCT = 2;
            options.TIFFCompression = 8;
            options.LayerPosition = 0;
            // The margin and the opacity sit at the ends of their ranges, 1000 and 0, which must
            // pass through without being changed.
            options.MarginX = 1000;
            options.MarginY = 3;
            options.Opacity = 0;
        }
        // A copy is needed because OK writes into options itself.
        const tess::JobOptions before = options;
        Tfrm_Settings dialog(options);
        QCOMPARE(child<QComboBox>(dialog, "cb_Filter")->currentIndex(), before.ResizeFilter);
        QCOMPARE(child<QComboBox>(dialog, "chk_TIFFCompression")->currentIndex(),
                 before.TIFFCompression);
        QCOMPARE(child<QSlider>(dialog, "num_Quality")->value(), before.JPEGQuality);
        QCOMPARE(child<QLineEdit>(dialog, "txt_X")->text(), QString::number(before.MarginX));
        // The smoothing value is shown in the edit named txt_Height, not in one named after it.
        QCOMPARE(child<QLineEdit>(dialog, "txt_Height")->text(), QString::number(before.Smooth));
        QCOMPARE(child<QRadioButton>(dialog, "chk_RLE")->isChecked(), before.RLE);
        // The two buttons exclude each other, so exactly one of them is on for either value of
        // RLE.
        QCOMPARE(child<QRadioButton>(dialog, "RadioButton1")->isChecked(), !before.RLE);
        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Compares the whole record, not just the fields read above, so that storing an untouched
        // dialog changes nothing.
        QVERIFY(options == before);
    }

    // The expected values follow from the defaults and the steps of ChangeEveryControl(), so a
    // changed default or a new list item may need a new number here.
    void okStoresEveryControl() {
        tess::JobOptions options = tess::DefaultJobOptions();
        Tfrm_Settings dialog(options);
        ChangeEveryControl(dialog);
        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        QCOMPARE(options.Proportions, false);
        QCOMPARE(options.UseOriginal, true);
        QCOMPARE(options.AutoRotate, false);
        QCOMPARE(options.Huffman, true);
        QCOMPARE(options.GIFInterlaced, true);
        // The default filter is item 7, and the helper moves each list on by one.
        QCOMPARE(options.ResizeFilter, qint16(8));
        QCOMPARE(options.LayerPosition, qint16(0));  // 8 + 1 wraps to the first item
        // Wraps to the first item too, as the default compression is the last one.
        QCOMPARE(options.Compression, qint16(0));
        QCOMPARE(options.TIFFCompression, qint16(1));
        QCOMPARE(options.RLE, true);
        QCOMPARE(options.JPEGQuality, qint16(12));
        QCOMPARE(options.Opacity, qint16(34));
        QCOMPARE(options.MarginX, qint16(56));
        QCOMPARE(options.MarginY, qint16(78));
        QCOMPARE(options.Smooth, qint16(90));
        QCOMPARE(options.KeepFolders, true);
        QCOMPARE(options.KeepFileTime, true);
        QCOMPARE(options.ExistingFiles, 1);
        QCOMPARE(options.TargetSizeKB, 300);
    }

    // Text typed into an up-down's edit, then Enter (OK) while the edit has the focus.
    void upDownEditsStoreTheirLastValidPosition_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("upDown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // The last column is what OK must store. Each value is 7 beforehand, so a 7 in this column
        // means that the typed text was not accepted.
        QTest::newRow("margin inside the range") << "txt_X"
                                                 << "num_X"
                                                 << "250" << 250;
        // While typing, the edit passes through 5, 50 and 500, which are all in range, yet 7 is
        // kept: the complete text counts, not its beginnings.
        QTest::newRow("margin beyond the range") << "txt_Y"
                                                 << "num_Y"
                                                 << "5000" << 7;
        // An empty edit is no number, and it does not count as 0 either.
        QTest::newRow("margin emptied") << "txt_X"
                                        << "num_X"
                                        << "" << 7;
        QTest::newRow("smoothing beyond the range") << "txt_Height"
                                                    << "num_Smooth"
                                                    << "150" << 7;
        // The edit refuses the letter, so what remains is 42 and not 4.
        QTest::newRow("smoothing with letters") << "txt_Height"
                                                << "num_Smooth"
                                                << "4x2" << 42;
    }

    void upDownEditsStoreTheirLastValidPosition() {
        QFETCH(QString, edit);
        QFETCH(QString, upDown);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        tess::JobOptions options = tess::DefaultJobOptions();
        // One value for all three fields lets every row expect the same 7, whichever field it
        // tests.
        options.MarginX = options.MarginY = options.Smooth = 7;
        Tfrm_Settings dialog(options, Tfrm_Settings::General);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* line = dialog.findChild<QLineEdit*>(edit);
        QVERIFY(line);
        line->setFocus();
        line->selectAll();
        // Empties the edit first. The row with no typed text sends no further keys, so its edit is
        // still empty when Enter comes.
        QTest::keyClick(line, Qt::Key_Delete);
        QTest::keyClicks(line, typed);
        QTest::keyClick(line, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The control and the record are both checked: a rejected text must put the control back
        // to its old position as well as leave the field alone.
        QCOMPARE(dialog.findChild<QSpinBox*>(upDown)->value(), stored);
        // Filled after OK, so it holds the stored values; the order must match the indexes chosen
        // below.
        const int values[] = {options.MarginX, options.MarginY, options.Smooth};
        const int which = upDown == QLatin1String("num_X")   ? 0
                          : upDown == QLatin1String("num_Y") ? 1
                                                             : 2;
        QCOMPARE(values[which], stored);
    }

    void qualityLabel_data() {
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("label");
        // The rows stand on both sides of each step: 25 and 26, 50 and 51, 75 and 76, 90 and 91,
        // with the two ends of the range and the default.
        QTest::newRow("0") << 0 << "Low (0)";
        QTest::newRow("25") << 25 << "Low (25)";
        QTest::newRow("26") << 26 << "Medium (26)";
        QTest::newRow("50") << 50 << "Medium (50)";
        QTest::newRow("51") << 51 << "High (51)";
        QTest::newRow("75") << 75 << "High (75)";
        QTest::newRow("76") << 76 << "Very High (76)";
        QTest::newRow("80, the default") << 80 << "Very High (80)";
        QTest::newRow("90") << 90 << "Very High (90)";
        QTest::newRow("91") << 91 << "Maximum (91)";
        QTest::newRow("100") << 100 << "Maximum (100)";
    }

    void qualityLabel() {
        QFETCH(int, quality);
        QFETCH(QString, label);
        tess::JobOptions options;
        options.JPEGQuality = static_cast<qint16>(quality);
        Tfrm_Settings dialog(options);
        const QString& expected = label;
        // At once when the dialog opens, and when the slider moves there.
        QCOMPARE(child<QLabel>(dialog, "lbl_Quality")->text(), expected);
        QSlider* slider = child<QSlider>(dialog, "num_Quality");
        // A slider sends no signal when it is set to the value it already has, so it is moved away
        // first: for 80 it goes to 0 and back to 80, for 0 it goes by way of 100.
        slider->setValue(quality == 0 ? 100 : 0);
        slider->setValue(quality);
        QCOMPARE(child<QLabel>(dialog, "lbl_Quality")->text(), expected);
    }

    void opacityLabelFollowsItsSlider() {
        tess::JobOptions options;
        // 0 is the slider's lowest value, so setting it may send no change signal; the label has
        // to be filled in without one.
        options.Opacity = 0;
        Tfrm_Settings dialog(options);
        QLabel* label = child<QLabel>(dialog, "lbl_Opacity");
        QCOMPARE(label->text(), QStringLiteral("0"));  // also when the slider never moved
        dialog.show();
        QSlider* slider = child<QSlider>(dialog, "num_Opacity");
        slider->setFocus();
        // End goes to the maximum, 255, and Left then goes back by a single step, which shows that
        // the label follows the keyboard too.
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(label->text(), QStringLiteral("255"));
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(label->text(), QStringLiteral("254"));
    }

    // Numbers and lists differ here: a number out of range moves to the nearest end, but a list
    // index out of range selects nothing, since a neighbouring item would be a different choice.
    void valuesOutsideTheirRangesShowAtTheNearestEndOrNoItem() {
        tess::JobOptions options;
        options.JPEGQuality = 150;
        options.Opacity = -20;
        options.MarginX = 5000;
        options.MarginY = -1;
        options.Smooth = 101;
        options.ResizeFilter = 14;
        options.LayerPosition = -1;
        options.ColorSpace = 300;
        Tfrm_Settings dialog(options);
        QCOMPARE(child<QSlider>(dialog, "num_Quality")->value(), 100);
        // The label is made from the slider's limited value, not from the 150 in the record.
        QCOMPARE(child<QLabel>(dialog, "lbl_Quality")->text(), QStringLiteral("Maximum (100)"));
        QCOMPARE(child<QLabel>(dialog, "lbl_Opacity")->text(), QStringLiteral("0"));
        QCOMPARE(child<QComboBox>(dialog, "cb_Filter")->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(dialog, "cb_Filter")->currentText(), QString());
        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        // OK stores what the controls show, so the values out of range are replaced in the record:
        // 5000 becomes 1000, -1 becomes 0 and 101 becomes 100.
        QCOMPARE(options.JPEGQuality, qint16(100));
        QCOMPARE(options.Opacity, qint16(0));
        QCOMPARE(options.MarginX, qint16(1000));
        QCOMPARE(options.MarginY, qint16(0));
        QCOMPARE(options.Smooth, qint16(100));
        // The lists store -1 for no item, also where the index was too large, such as 14 or 300.
        QCOMPARE(options.ResizeFilter, qint16(-1));
        QCOMPARE(options.LayerPosition, qint16(-1));
        QCOMPARE(options.ColorSpace, qint16(-1));
    }

    // The rows, with the column "how" that the test fetches, come from the shared dialog test
    // support.
    void closingWithoutOkCopiesNothing_data() { addCloseWithoutOkRows(); }

    void closingWithoutOkCopiesNothing() {
        QFETCH(QString, how);
        tess::JobOptions options = tess::DefaultJobOptions();
        const tess::JobOptions before = options;
        Tfrm_Settings dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Every control is changed before closing; otherwise a dialog that did copy its values
        // would pass unnoticed.
        ChangeEveryControl(dialog);
        closeWithoutOk(dialog, how, child<QComboBox>(dialog, "cb_Filter"));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(options == before);
    }

    void enterIsOkFromAnyControl() {
        tess::JobOptions options;
        // Opened on the watermark page, so that the margin edit is visible and can take the focus.
        Tfrm_Settings dialog(options, Tfrm_Settings::Watermark);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* margin = child<QLineEdit>(dialog, "txt_X");
        margin->setFocus();
        margin->selectAll();
        QTest::keyClicks(margin, "42");
        // The typed 42 has to reach the record although the focus never leaves the edit: Enter
        // must take over the text before OK stores it.
        QTest::keyClick(margin, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(options.MarginX, qint16(42));
    }

    // The pages of WebP, AVIF, HEIC and JPEG XL: each control shows its key, OK stores it,
    // and a value outside its range shows (and is stored) at the nearest end.
    void newerFormatPagesStoreTheirKeys() {
        tess::JobOptions options;
        // The values from here on are partly out of range on purpose: 150 is above the top of 100,
        // 0 is below the lowest AVIF quality of 1, and 20 is above the highest speed of 10.
        options.WebPQuality = 150;
        options.AVIFQuality = 0;
        options.AVIFSpeed = 20;
        options.AVIFChroma = 5;
        options.HEICQuality = 33;
        options.JXLQuality = 95;
        options.JXLEffort = 0;
        Tfrm_Settings dialog(options, Tfrm_Settings::JXL);
        QCOMPARE(child<QSlider>(dialog, "num_WebPQuality")->value(), 100);
        QCOMPARE(child<QLabel>(dialog, "lbl_WebPQuality")->text(), QStringLiteral("Maximum (100)"));
        QCOMPARE(child<QSlider>(dialog, "num_AVIFQuality")->value(), 1);
        QCOMPARE(child<QLabel>(dialog, "lbl_HEICQuality")->text(), QStringLiteral("Medium (33)"));
        // Chroma 5 is beyond the list, so no item shows. The test then chooses item 1, which is
        // what OK has to store instead of -1.
        QCOMPARE(child<QComboBox>(dialog, "cb_AVIFChroma")->currentIndex(), -1);
        child<QCheckBox>(dialog, "chk_WebPLossless")->setChecked(true);
        child<QCheckBox>(dialog, "chk_JXLLossless")->setChecked(true);
        child<QComboBox>(dialog, "cb_AVIFChroma")->setCurrentIndex(1);
        child<QSlider>(dialog, "num_JXLQuality")->setValue(42);
        // Read before OK, so it shows that this slider updates its own label while the dialog is
        // open.
        QCOMPARE(child<QLabel>(dialog, "lbl_JXLQuality")->text(), QStringLiteral("Medium (42)"));
        dialog.show();
        QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        QCOMPARE(options.WebPQuality, qint16(100));
        QCOMPARE(options.WebPLossless, true);
        QCOMPARE(options.AVIFQuality, qint16(1));
        QCOMPARE(options.AVIFSpeed, qint16(10));
        QCOMPARE(options.AVIFChroma, qint16(1));
        QCOMPARE(options.HEICQuality, qint16(33));
        QCOMPARE(options.JXLQuality, qint16(42));
        QCOMPARE(options.JXLLossless, true);
        // An effort of 0 is raised to 1, the lowest value of its control.
        QCOMPARE(options.JXLEffort, qint16(1));
    }

    void rleIsTheStateOfItsRadioButton_data() {
        QTest::addColumn<bool>("rleBefore");
        QTest::addColumn<bool>("chooseRle");
        // Both directions are needed: a dialog that could only turn RLE on would pass the first
        // row and fail the second.
        QTest::newRow("RLE turned on") << false << true;
        QTest::newRow("Uncompressed chosen") << true << false;
    }

    void rleIsTheStateOfItsRadioButton() {
        QFETCH(bool, rleBefore);
        QFETCH(bool, chooseRle);
        tess::JobOptions options;
        options.RLE = rleBefore;
        Tfrm_Settings dialog(options, Tfrm_Settings::BMP);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Clicking either button switches the other off. The record has one field for the pair, so
        // choosing RadioButton1 must store false.
        child<QRadioButton>(dialog, chooseRle ? "chk_RLE" : "RadioButton1")->click();
        QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        QCOMPARE(options.RLE, chooseRle);
    }

    void pageChosenByTheOpener_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("caption");
        // -100 is no page but a mark for the test, which then leaves the page argument out.
        QTest::newRow("first page by default") << -100 << "General";
        QTest::newRow("JPEG format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::JPEG) << "JPEG";
        QTest::newRow("PNG format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::PNG) << "PNG";
        QTest::newRow("BMP format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::BMP) << "BMP";
        QTest::newRow("GIF format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::GIF) << "GIF";
        QTest::newRow("TIFF format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::TIFF) << "TIFF";
        QTest::newRow("WebP format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::WebP) << "WebP";
        QTest::newRow("AVIF format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::AVIF) << "AVIF";
        QTest::newRow("HEIC format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::HEIC) << "HEIC";
        QTest::newRow("JPEG XL format")
            << Tfrm_Settings::PageOfFormat(tess::ConvertItems::JXL) << "JPEG XL";
        // The formats above are nine, so their indexes end at 8 and 9 is the first without a page
        // of its own.
        QTest::newRow("format index beyond the list")
            << Tfrm_Settings::PageOfFormat(9) << "General";
        QTest::newRow("no format chosen") << Tfrm_Settings::PageOfFormat(-1) << "General";
        // The dialog has eleven pages, numbered 0 to 10, so 11 is the first number past the end;
        // it falls back to the first page.
        QTest::newRow("page beyond the pages") << 11 << "General";
    }

    void pageChosenByTheOpener() {
        QFETCH(int, page);
        QFETCH(QString, caption);
        tess::JobOptions options;
        // The dialog is made on the heap because the two cases call the constructor with different
        // arguments, and the mark must never reach it as a page.
        auto dialog = page == -100 ? std::make_unique<Tfrm_Settings>(options)
                                   : std::make_unique<Tfrm_Settings>(options, page);
        QTabWidget* pages = child<QTabWidget>(*dialog, "PageControl1");
        QCOMPARE(pages->tabText(pages->currentIndex()), caption);
        QStringList captions;
        for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
        // The order matters as well as the names, since the opener picks a page by its number.
        QCOMPARE(captions, (QStringList{"General", "Watermark", "JPEG", "PNG", "BMP", "GIF", "TIFF",
                                        "WebP", "AVIF", "HEIC", "JPEG XL"}));
    }

    void fixedSizeCentredOnItsOwner() {
        QWidget owner;
        owner.setGeometry(100, 80, 900, 700);
        owner.show();
        // Positions are compared only after both windows are exposed, when their frames have their
        // final place.
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        tess::JobOptions options;
        Tfrm_Settings dialog(options, Tfrm_Settings::General, &owner);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Output settings"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Equal minimum and maximum sizes are what keeps the user from resizing the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // Halving odd widths and heights rounds, so the centres may be up to 2 pixels apart.
        QVERIFY(qAbs(dialog.frameGeometry().center().x() - owner.frameGeometry().center().x()) <=
                2);
        QVERIFY(qAbs(dialog.frameGeometry().center().y() - owner.frameGeometry().center().y()) <=
                2);
    }

    void tabGoesTopToBottom_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("General") << int(Tfrm_Settings::General)
                                 << QStringList{
                                        "chk_Proportions", "chk_Original",     "chk_AutoRotate",
                                        "cb_Filter",       "cb_Metadata",      "chk_ColorProfile",
                                        "chk_KeepFolders", "cb_ExistingFiles", "chk_KeepFileTime",
                                        "btn_OK",          "btn_Cancel"};
        // The margins are listed under the names of their spin boxes, num_X and num_Y, because
        // those are what Qt reports as focused, not the edits txt_X and txt_Y used in other tests.
        QTest::newRow("Watermark")
            << int(Tfrm_Settings::Watermark)
            << QStringList{"num_Opacity", "cb_Position", "num_X", "num_Y", "btn_OK", "btn_Cancel"};
        QTest::newRow("JPEG") << int(Tfrm_Settings::JPEG)
                              << QStringList{"num_Quality",    "cb_ColorSpace",   "cb_DCT",
                                             "num_Smooth",     "chk_Progressive", "chk_Huffman",
                                             "num_TargetSize", "btn_OK",          "btn_Cancel"};
        QTest::newRow("PNG") << int(Tfrm_Settings::PNG)
                             << QStringList{"chk_Interlaced", "cb_PNGFilter", "cb_Compression",
                                            "btn_OK", "btn_Cancel"};
        QTest::newRow("TIFF") << int(Tfrm_Settings::TIFF)
                              << QStringList{"chk_TIFFCompression", "btn_OK", "btn_Cancel"};
    }

    // From the first control of a page, Tab walks the page top to bottom, then the buttons.
    void tabGoesTopToBottom() {
        QFETCH(int, page);
        QFETCH(QStringList, order);
        tess::JobOptions options;
        Tfrm_Settings dialog(options, page);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Tab starts at the page's first control and not at the tab bar; the name has to exist on
        // this page, as the result is used unchecked.
        dialog.findChild<QWidget*>(order.constFirst())->setFocus();
        QStringList seen;
        for (qsizetype i = 0; i < order.size(); ++i) {
            // The name is noted before Tab is pressed, so the list begins with the first control
            // and the last Tab, pressed on Cancel, is not recorded. The dialog must be the active
            // window, or there is no focused widget to ask.
            seen << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(seen, order);
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code for the class, which is needed because Q_OBJECT is used in a source file and
// not in a header.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settings_dialog.moc"
