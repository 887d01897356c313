#include "app/dialog_parts.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

QSpinBox* MakeUpDown(const QString& upDownName, const QString& editName, int minimum,
                     int maximum, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(upDownName);
    box->setRange(minimum, maximum);
    box->setKeyboardTracking(true);  // each number typed inside the range is the position
    box->setAccelerated(true);
    UpDownEdit(box)->setObjectName(editName);
    return box;
}

QLineEdit* UpDownEdit(QSpinBox* upDown) { return upDown->findChild<QLineEdit*>(); }

OkCancelStrip MakeOkCancelStrip(QDialog* dialog) {
    OkCancelStrip strip{new QHBoxLayout, new QPushButton(QStringLiteral("OK"), dialog),
                        new QPushButton(QStringLiteral("Cancel"), dialog)};
    strip.ok->setObjectName(QStringLiteral("btn_OK"));
    strip.ok->setDefault(true);
    strip.cancel->setObjectName(QStringLiteral("btn_Cancel"));
    strip.cancel->setAutoDefault(false);  // Enter stays OK when Cancel has the focus
    strip.layout->addStretch();
    strip.layout->addWidget(strip.ok);
    strip.layout->addWidget(strip.cancel);
    return strip;
}
