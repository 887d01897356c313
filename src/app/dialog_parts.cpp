// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialog_parts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

namespace {

// The longest number an edit takes: nine digits always fit an int.
constexpr int kMaxDigits = 9;

// An up-down over its edit. While the edit is being typed into it may hold any
// digits; the position is taken from it only when the edit is read (left, Enter,
// a step, OK), and only when it holds a number inside the range. Otherwise the
// up-down keeps its last position and the edit shows that again.
class UpDown : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

  protected:
    QValidator::State validate(QString& text, int&) const override {
        if (text.size() > kMaxDigits) return QValidator::Invalid;
        for (const QChar c : text)
            if (c < u'0' || c > u'9') return QValidator::Invalid;  // pasted letters too
        bool ok = false;
        const int n = text.toInt(&ok);
        return ok && n >= minimum() && n <= maximum() ? QValidator::Acceptable
                                                      : QValidator::Intermediate;
    }
};

}  // namespace

QSpinBox* MakeUpDown(const QString& upDownName, const QString& editName, int minimum, int maximum,
                     QWidget* parent) {
    auto* box = new UpDown(parent);
    box->setObjectName(upDownName);
    box->setRange(minimum, maximum);
    box->setKeyboardTracking(false);  // the position is read from the edit, not typed into it
    box->setAccelerated(true);
    UpDownEdit(box)->setObjectName(editName);
    return box;
}

QLineEdit* UpDownEdit(QSpinBox* upDown) {
    return upDown->findChild<QLineEdit*>();
}

OkCancelStrip MakeOkCancelStrip(QDialog* dialog) {
    OkCancelStrip strip{
        new QHBoxLayout, new QPushButton(QCoreApplication::translate("DialogParts", "OK"), dialog),
        new QPushButton(QCoreApplication::translate("DialogParts", "Cancel"), dialog)};
    strip.ok->setObjectName(QStringLiteral("btn_OK"));
    strip.ok->setDefault(true);
    strip.cancel->setObjectName(QStringLiteral("btn_Cancel"));
    strip.cancel->setAutoDefault(false);  // Enter stays OK when Cancel has the focus
    strip.layout->addStretch();
    strip.layout->addWidget(strip.ok);
    strip.layout->addWidget(strip.cancel);
    return strip;
}

QPoint CentredOnOwner(const QRect& ownerFrame, const QMargins& frame, const QSize& size,
                      const QRect& screen) {
    const QSize outer = size.grownBy(frame);
    QPoint frameTopLeft = ownerFrame.topLeft() + QPoint((ownerFrame.width() - outer.width()) / 2,
                                                        (ownerFrame.height() - outer.height()) / 2);
    if (!screen.isEmpty()) {  // kept on the owner's screen, title bar first
        frameTopLeft.setX(qBound(screen.left(), frameTopLeft.x(),
                                 qMax(screen.left(), screen.right() + 1 - outer.width())));
        frameTopLeft.setY(qBound(screen.top(), frameTopLeft.y(),
                                 qMax(screen.top(), screen.bottom() + 1 - outer.height())));
    }
    return frameTopLeft + QPoint(frame.left(), frame.top());
}

namespace {

constexpr char kPlaced[] = "_tess_centredOnOwner";

// Re-places each dialog that the program did not place itself as it is shown.
class DialogCentring : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A spontaneous show is the window coming back (un-minimised): it stays put.
        if (event->type() != QEvent::Show || event->spontaneous()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        // A dialog placed by the program keeps its place; one placed here before is
        // placed again.
        if (!dialog || !dialog->isWindow() ||
            (dialog->testAttribute(Qt::WA_Moved) && !dialog->property(kPlaced).toBool()))
            return false;
        QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        if (!owner || !owner->isVisible()) return false;
        // The window manager gives the dialog the owner's decorations (none when it
        // asks for none), as a guess before the dialog's own frame is known.
        const QRect ownerFrame = owner->frameGeometry();
        const QRect ownerClient = owner->geometry();
        const QMargins frame = dialog->windowFlags().testFlag(Qt::FramelessWindowHint)
                                   ? QMargins()
                                   : QMargins(ownerClient.left() - ownerFrame.left(),
                                              ownerClient.top() - ownerFrame.top(),
                                              ownerFrame.right() - ownerClient.right(),
                                              ownerFrame.bottom() - ownerClient.bottom());
        const QScreen* screen = owner->screen();
        const QPoint at = CentredOnOwner(ownerFrame, frame, dialog->size(),
                                         screen ? screen->availableGeometry() : QRect());
        // This leaves WA_Moved set, so that QDialog::showEvent keeps the place.
        dialog->setGeometry(QRect(at, dialog->size()));
        dialog->setProperty(kPlaced, true);
        return false;
    }
};

}  // namespace

void InstallDialogCentring(QApplication* app) {
    app->installEventFilter(new DialogCentring(app));
}

int ShowMessageBox(QWidget* owner, QMessageBox::Icon icon, const QString& caption,
                   const QString& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(icon, caption, text, buttons, owner);
    return box.exec();
}
