// SPDX-License-Identifier: GPL-3.0-or-later
// The custom size dialog over a JobOptions record, offscreen.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "app/dialog_parts.h"
#include "app/dialog_test_support.h"

#include "app/unit_CustomSize.h"
#include "options/job_options.h"
#include "options/resize_presets.h"

namespace {

// Replaces the whole text of an edit by typing, key by key.
void TypeInto(QLineEdit* edit, const QString& keys) {
    edit->setFocus();
    edit->selectAll();
    // Deletes the selected text even when keys is empty, so an empty argument clears the edit. The
    // new text then arrives as key events, not through setText, so the edit's own filtering of
    // characters takes part.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, keys);
}

}  // namespace

// Each test hands the dialog a record of its own and afterwards reads that same record, because OK
// writes into the caller's options. The controls are fetched with child(), which ends the whole
// run when a name is missing, so its result is used without a null check.
class TestCustomSize : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void okWithTheDefaultsSelectsTheCustomSize() {
        tess::JobOptions options = tess::DefaultJobOptions();
        // Starts on another preset, so that the later comparison with kCustomPresetIndex proves
        // that OK changed the choice.
        options.ResizeItem = 6;  // "800x600"
        Tfrm_Size dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit custom size"));
        QCOMPARE(child<QLineEdit>(dialog, "txt_Width")->text(), QStringLiteral("1280"));
        QCOMPARE(child<QLineEdit>(dialog, "txt_Height")->text(), QStringLiteral("1024"));
        // The width has the focus with its text selected, so typing replaces it.
        QCOMPARE(QApplication::focusWidget(), child<QSpinBox>(dialog, "num_Width"));
        QCOMPARE(child<QLineEdit>(dialog, "txt_Width")->selectedText(), QStringLiteral("1280"));
        QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(options.ResizeItem, tess::kCustomPresetIndex);
        QCOMPARE(options.CustomWidth, 1280);
        QCOMPARE(options.CustomHeight, 1024);
        // Turns the stored choice into the target size, which shows that what OK wrote is enough
        // to get 1280 by 1024.
        tess::UpdateTargetSize(options);
        QCOMPARE(options.TargetWidth, 1280);
        QCOMPARE(options.TargetHeight, 1024);
    }

    // What OK stores after the width edit was given new text; the height is always
    // typed as 1200.
    void okStoresTheLastValidPositions_data() {
        // "typed" is the input, "pasted" sends it through the clipboard instead of the keys,
        // "width" is what OK must store and "shown" is what the edit holds before OK.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1600 typed") << "1600" << false << 1600 << "1600";
        // The edit holds 9000, outside the range: the up-down keeps what it held before.
        QTest::newRow("9000 typed") << "9000" << false << 1280 << "9000";
        QTest::newRow("letters and a minus sign typed") << "a-b+ .x" << false << 1280 << "";
        // Unwanted characters are dropped one at a time while typing, so 2, 0, 0 and 0 remain and
        // make 2000, a valid width.
        QTest::newRow("digits among letters typed") << "2a0-0x0" << false << 2000 << "2000";
        QTest::newRow("9 typed: below the range") << "9" << false << 1280 << "9";
        QTest::newRow("nothing left") << "" << false << 1280 << "";
        // Pasted digits are accepted even when the number is out of range; as with typing, the
        // stored width stays 1280.
        QTest::newRow("9000 pasted") << "9000" << true << 1280 << "9000";
        // Unlike typed letters, a paste with letters in it is refused whole: the edit stays empty
        // instead of keeping 12.
        QTest::newRow("letters pasted") << "12ab" << true << 1280 << "";
        QTest::newRow("3000 pasted") << "3000" << true << 3000 << "3000";
    }

    void okStoresTheLastValidPositions() {
        QFETCH(QString, typed);
        QFETCH(bool, pasted);
        QFETCH(int, width);
        QFETCH(QString, shown);
        tess::JobOptions options = tess::DefaultJobOptions();
        Tfrm_Size dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* edit = child<QLineEdit>(dialog, "txt_Width");
        if (pasted) {
            // Emptied first because paste() inserts at the cursor, and the old digits would
            // otherwise mix with the new ones.
            TypeInto(edit, QString());
            QApplication::clipboard()->setText(typed);
            edit->paste();  // as the edit's context menu or Ctrl+V do
        } else {
            TypeInto(edit, typed);
        }
        // Compared while the edit still has the focus: leaving it replaces an invalid number by
        // the last valid one, so 9000 would already read 1280.
        QCOMPARE(edit->text(), shown);
        QLineEdit* height = child<QLineEdit>(dialog, "txt_Height");
        TypeInto(height, "1200");
        QTest::keyClick(height, Qt::Key_Return);  // Enter is OK, from the other edit
        QCOMPARE(options.CustomWidth, width);
        QCOMPARE(options.CustomHeight, 1200);
        // The caption is built from the stored numbers, so typing 1600 gives "1600x1200 (Custom
        // size)".
        QCOMPARE(tess::ResizePresetCaption(tess::kCustomPresetIndex, options),
                 QStringLiteral("%1x1200 (Custom size)").arg(width));
    }

    // Leaving an edit reads it: a number outside the range gives way to the
    // up-down's position; OK reads an edit that still has the focus.
    void leavingOrOkReadsTheEdit() {
        tess::JobOptions options = tess::DefaultJobOptions();
        Tfrm_Size dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* width = child<QLineEdit>(dialog, "txt_Width");
        QLineEdit* height = child<QLineEdit>(dialog, "txt_Height");
        TypeInto(width, "9000");
        QTest::keyClick(width, Qt::Key_Tab);
        // 9000 was never taken as a position, so the edit falls back to the 1280 it started with.
        QCOMPARE(width->text(), QStringLiteral("1280"));
        TypeInto(height, "700");
        child<QPushButton>(dialog, "btn_OK")->click();  // the focus stays in the height edit
        QCOMPARE(options.CustomWidth, 1280);
        // The height edit never lost the focus, so 700 can only be here because OK read the edit
        // itself.
        QCOMPARE(options.CustomHeight, 700);
    }

    void backspaceEdits() {
        tess::JobOptions options = tess::DefaultJobOptions();
        Tfrm_Size dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* edit = child<QLineEdit>(dialog, "txt_Width");
        edit->setFocus();
        // Puts the cursor at the end and drops the selection. The dialog opens with the width
        // selected, and Backspace would then delete all of it instead of the last digit.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QStringLiteral("128"));
        QTest::keyClick(edit, Qt::Key_Return);  // Enter is OK
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(options.CustomWidth, 128);
    }

    void upDownStepsItsEdit() {
        tess::JobOptions options = tess::DefaultJobOptions();
        // 6000 is the upper end of the range, so the step up below must leave it alone and the
        // step down must give 5999.
        options.CustomWidth = 6000;
        options.CustomHeight = 3;  // from an edited settings file: shown at the nearest end
        Tfrm_Size dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The 3 in the record lies below the lower end, 16, and is raised to it for display.
        QCOMPARE(child<QLineEdit>(dialog, "txt_Height")->text(), QStringLiteral("16"));
        QSpinBox* width = child<QSpinBox>(dialog, "num_Width");
        width->stepUp();
        QCOMPARE(width->value(), 6000);
        width->stepDown();
        QCOMPARE(child<QLineEdit>(dialog, "txt_Width")->text(), QStringLiteral("5999"));
    }

    void closingWithoutOkChangesNothing_data() { addCloseWithoutOkRows(); }

    void closingWithoutOkChangesNothing() {
        QFETCH(QString, how);
        tess::JobOptions options = tess::DefaultJobOptions();
        options.ResizeItem = 6;
        options.CustomWidth = 1600;
        // Copied after the two fields are set, so the final comparison is with the record exactly
        // as the dialog received it.
        const tess::JobOptions before = options;
        Tfrm_Size dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Both numbers are within the range, so OK would have stored them; only the way of closing
        // keeps them out.
        TypeInto(child<QLineEdit>(dialog, "txt_Width"), "300");
        TypeInto(child<QLineEdit>(dialog, "txt_Height"), "400");
        closeWithoutOk(dialog, how, child<QLineEdit>(dialog, "txt_Height"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(options == before);
    }

    // Where a dialog's client area goes so that its frame is centred on the owner's
    // frame, with a window manager's frame of 1, 20, 1, 5 pixels.
    void centredFrameOnFrame_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("client");
        // The dialog's client area of 224 by 93 plus the frame makes 226 by 118. Centred, the
        // frame starts at 243 + 284 = 527 and 65 + 318 = 383, the odd height difference of 637
        // being rounded down; the client area then starts at 528, 403.
        QTest::newRow("in the middle")
            << QRect(243, 65, 794, 755) << QRect(0, 0, 1280, 900)
            << QPoint(243 + (794 - 226) / 2 + 1, 65 + (755 - 118) / 2 + 20);
        // Plain centring would put the frame at -400 + 137 = -263 and -300 + 141 = -159, so it is
        // moved to 0, 0 and only the frame's left and top margins remain.
        QTest::newRow("owner off the left and top edges: kept on the screen")
            << QRect(-400, -300, 500, 400) << QRect(0, 0, 1280, 900) << QPoint(1, 20);
        // Centring gives 1337, 991, but the frame fits only up to 1280 - 226 = 1054 and 900 - 118
        // = 782, so the client area starts at 1055, 802.
        QTest::newRow("owner beyond the bottom right")
            << QRect(1200, 850, 500, 400) << QRect(0, 0, 1280, 900)
            << QPoint(1280 - 226 + 1, 900 - 118 + 20);
    }

    void centredFrameOnFrame() {
        QFETCH(QRect, owner);
        QFETCH(QRect, screen);
        QFETCH(QPoint, client);
        // QMargins takes left, top, right and bottom, so the client area lies 1 to the right of
        // the frame's corner and 20 below it.
        QCOMPARE(CentredOnOwner(owner, QMargins(1, 20, 1, 5), QSize(224, 93), screen), client);
    }

    // The mode above the edits: the height edit only for the box, a percent 1..100, OK
    // stores the mode and the caption of the custom preset follows it.
    void modeChoiceAboveTheEdits() {
        tess::JobOptions options = tess::DefaultJobOptions();
        // Set before the dialog is built, so the first checks cover the state made from the record
        // and not one made by a change of mode.
        options.CustomMode = tess::CustomModes::LongEdge;
        Tfrm_Size dialog(options);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* mode = child<QComboBox>(dialog, "cb_Mode");
        QCOMPARE(mode->currentIndex(), int(tess::CustomModes::LongEdge));
        QVERIFY(mode->geometry().bottom() < child<QSpinBox>(dialog, "num_Width")->geometry().top());
        QVERIFY(!child<QSpinBox>(dialog, "num_Height")->isEnabled());
        QCOMPARE(child<QLabel>(dialog, "lbl_Width")->text(), QStringLiteral("Long edge:"));
        // Changing the index in code emits currentIndexChanged just as a user's choice does, so
        // the label and the height control must follow at once.
        mode->setCurrentIndex(tess::CustomModes::Box);
        QCOMPARE(child<QLabel>(dialog, "lbl_Width")->text(), QStringLiteral("Width:"));
        QVERIFY(child<QSpinBox>(dialog, "num_Height")->isEnabled());
        mode->setCurrentIndex(tess::CustomModes::Percent);
        QVERIFY(!child<QSpinBox>(dialog, "num_Height")->isEnabled());
        QCOMPARE(child<QSpinBox>(dialog, "num_Width")->maximum(), 100);
        QCOMPARE(child<QSpinBox>(dialog, "num_Width")->value(), 100);  // 1280 is no percent
        child<QSpinBox>(dialog, "num_Width")->setValue(50);
        QTest::mouseClick(child<QPushButton>(dialog, "btn_OK"), Qt::LeftButton);
        QCOMPARE(options.CustomMode, int(tess::CustomModes::Percent));
        QCOMPARE(options.CustomWidth, 50);
        // The height keeps its value although its control was disabled when OK was pressed.
        QCOMPARE(options.CustomHeight, 1024);
        QCOMPARE(tess::ResizePresetCaption(tess::kCustomPresetIndex, options),
                 QStringLiteral("50% (Custom size)"));
    }

    void fixedSizeCentredOnItsOwnerTabTopToBottom() {
        QWidget owner;
        owner.setGeometry(50, 60, 800, 600);
        // The owner must be on the screen first, as its frame geometry is what the dialog is
        // centred on.
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        tess::JobOptions options = tess::DefaultJobOptions();
        Tfrm_Size dialog(options, &owner);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        // Room for the caption in the title bar.
        QVERIFY(dialog.width() >= Tfrm_Size::kMinClientWidth);
        // The two pixels allow for rounding, since centres are whole numbers and sizes may be odd.
        QVERIFY(qAbs(dialog.frameGeometry().center().x() - owner.frameGeometry().center().x()) <=
                2);
        QVERIFY(qAbs(dialog.frameGeometry().center().y() - owner.frameGeometry().center().y()) <=
                2);
        // The up-down holds the focus for its edit.
        child<QLineEdit>(dialog, "txt_Width")->setFocus();
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            // Read before Tab is pressed, so the list starts with the control that has the focus
            // now; the fourth Tab only leaves btn_Cancel.
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, (QStringList{"num_Width", "num_Height", "btn_OK", "btn_Cancel"}));
    }
};

// Creates the QApplication the widgets need and runs the private slots. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestCustomSize)
#include "tst_custom_size.moc"
