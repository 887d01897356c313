#pragma once
// Parts shared by the small modal dialogs: an edit with its up-down, and the
// bottom strip with "OK" (Enter) at the left of "Cancel" (Esc).

#include <QString>

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// An edit with its up-down: one QSpinBox named upDownName over minimum..maximum,
// whose own line edit is named editName. Its value is the up-down's position: it
// follows the text while the text is a number inside the range and keeps its last
// valid value otherwise; leaving the edit shows that value again. Text beyond the
// range cannot be typed or pasted.
QSpinBox* MakeUpDown(const QString& upDownName, const QString& editName, int minimum,
                     int maximum, QWidget* parent);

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
