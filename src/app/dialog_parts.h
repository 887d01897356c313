// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Parts shared by the small modal dialogs: an edit with its up-down, the bottom
// strip with "OK" (Enter) at the left of "Cancel" (Esc), and the placing of
// dialogs over the window that owns them.

#include <QMargins>
#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QApplication;
class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// An edit with its up-down: one QSpinBox named upDownName over minimum..maximum,
// whose own line edit is named editName. The edit takes digits only (also when
// pasted, up to nine). Its value is the up-down's position: it is read from the
// edit when the edit is left, on Enter, on a step and by interpretText(), and only
// when the edit then holds a number inside the range; otherwise the up-down keeps
// its last position and the edit shows it again. So typing 9000 into a 16..6000
// edit leaves the position it had before.
QSpinBox* MakeUpDown(const QString& upDownName, const QString& editName, int minimum, int maximum,
                     QWidget* parent);

// The edit of an up-down made by MakeUpDown.
QLineEdit* UpDownEdit(QSpinBox* upDown);

// "OK" (btn_OK, the default button: Enter wherever the focus is) at the left of
// "Cancel" (btn_Cancel), right-aligned, whatever the desktop's button order.
// Esc and the close box reject the dialog like Cancel.
struct OkCancelStrip {
    QHBoxLayout* layout;
    QPushButton* ok;
    QPushButton* cancel;
};
OkCancelStrip MakeOkCancelStrip(QDialog* dialog);

// Where a window of client size `size` with the window manager's frame `frame`
// puts its client area so that its frame is centred on ownerFrame, kept inside
// screen (when not empty) with its top-left corner first.
QPoint CentredOnOwner(const QRect& ownerFrame, const QMargins& frame, const QSize& size,
                      const QRect& screen);

// From now on every dialog shown without a position of its own is centred on the
// window of its parent, frame on frame. (Qt's own placement counts the frame twice
// under X11 window managers, leaving dialogs a title bar too high.) Call once,
// after the QApplication exists.
void InstallDialogCentring(QApplication* app);

// A modal message box over owner with the given icon, caption, text and buttons; returns
// the button pressed.
int ShowMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& caption,
                   const QString& text, QMessageBox::StandardButtons buttons = QMessageBox::Ok);
