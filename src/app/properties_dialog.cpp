// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/properties_dialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "processing/photo_info.h"
#include "util/paths.h"

namespace {

// Collects what is known about a photo file as caption and value pairs and shows them in a modal
// form. ShowPhotoProperties takes its rows from PhotoPropertyRows, which reads the file system
// first through QFileInfo and then the photo's header. PermissionText and DateText turn file
// attributes into display text. The file rows are present for every path, even when a value is
// empty, whereas optional photo fields get a row only when they hold something. Nothing is kept
// between calls, so each showing reads the file again.
QString PermissionText(const QFileInfo& info) {
    const QFile::Permissions p = info.permissions();
    auto bits = [&](QFile::Permission r, QFile::Permission w, QFile::Permission x) {
        return QString(p & r ? u'r' : u'-') + QString(p & w ? u'w' : u'-') +
               QString(p & x ? u'x' : u'-');
    };
    // Owner, group and others follow in this order, as in a long directory listing: mode 0640 with
    // owner ann and group staff gives "rw-r----- (ann/staff)".
    return bits(QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner) +
           bits(QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup) +
           bits(QFile::ReadOther, QFile::WriteOther, QFile::ExeOther) + QStringLiteral(" (") +
           info.owner() + u'/' + info.group() + u')';
}

// File systems that record no creation time give an invalid birthTime(); the row then stays with
// an empty value.
QString DateText(const QDateTime& time) {
    return time.isValid() ? QLocale().toString(time, QLocale::LongFormat) : QString();
}

}  // namespace

// The order of the append calls is the order on screen. Captions and units go through translate()
// with the context "PhotoProperties", so changing that context or a source text detaches the
// existing translations.
QList<QPair<QString, QString>> PhotoPropertyRows(const QString& path) {
    QList<QPair<QString, QString>> rows;
    const QFileInfo info(path);
    const QLocale locale;
    rows.append({QCoreApplication::translate("PhotoProperties", "Name"), info.fileName()});
    rows.append({QCoreApplication::translate("PhotoProperties", "Folder"), info.absolutePath()});
    // Both the rounded and the exact size are given, in the user's locale: 1536 bytes reads "1.50
    // KiB (1,536 bytes)" in US English.
    rows.append({QCoreApplication::translate("PhotoProperties", "Size"),
                 locale.formattedDataSize(info.size()) +
                     QCoreApplication::translate("PhotoProperties", " (%1 bytes)")
                         .arg(locale.toString(info.size()))});
    rows.append(
        {QCoreApplication::translate("PhotoProperties", "Created"), DateText(info.birthTime())});
    rows.append({QCoreApplication::translate("PhotoProperties", "Modified"),
                 DateText(info.lastModified())});
    rows.append(
        {QCoreApplication::translate("PhotoProperties", "Accessed"), DateText(info.lastRead())});
    rows.append(
        {QCoreApplication::translate("PhotoProperties", "Permissions"), PermissionText(info)});

    // The header and metadata only: no pixel is decoded, so a large photo answers at once.
    const tess::PhotoDetails photo = tess::PhotoProperties(path);
    if (!photo.readable) return rows;
    rows.append({QCoreApplication::translate("PhotoProperties", "Format"), photo.format});
    // Each arg() fills the lowest-numbered marker left, so width must come before height: 6000 and
    // 4000 give "6000 x 4000 pixels".
    rows.append({QCoreApplication::translate("PhotoProperties", "Dimensions"),
                 QCoreApplication::translate("PhotoProperties", "%1 x %2 pixels")
                     .arg(photo.width)
                     .arg(photo.height)});
    rows.append({QCoreApplication::translate("PhotoProperties", "Bit depth"),
                 QString::number(photo.bitDepth)});
    if (!photo.camera.isEmpty())
        rows.append({QCoreApplication::translate("PhotoProperties", "Camera"), photo.camera});
    if (!photo.dateTaken.isEmpty())
        rows.append(
            {QCoreApplication::translate("PhotoProperties", "Date taken"), photo.dateTaken});
    // Times under a second are written as a rounded reciprocal: 0.004 gives 1/250 s, while 2.5
    // stays "2.5 s". The test for a positive value also keeps zero out of the division.
    if (photo.exposureTimeS > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "Exposure time"),
                     photo.exposureTimeS < 1
                         ? QStringLiteral("1/%1 s").arg(qRound(1 / photo.exposureTimeS))
                         : QStringLiteral("%1 s").arg(photo.exposureTimeS)});
    // Three significant digits without trailing zeros: 2.8 gives "f/2.8" and 8 gives "f/8".
    if (photo.fNumber > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "F-number"),
                     QStringLiteral("f/%1").arg(photo.fNumber, 0, 'g', 3)});
    // Four significant digits here, so that 4.25 and 105 both appear in full.
    if (photo.focalLengthMm > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "Focal length"),
                     QStringLiteral("%1 mm").arg(photo.focalLengthMm, 0, 'g', 4)});
    if (photo.isoSpeed > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "ISO speed"),
                     QString::number(photo.isoSpeed)});
    // The stored number is shown as it is, not translated into a rotation; zero or less adds no
    // row.
    if (photo.orientation > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "Orientation"),
                     QString::number(photo.orientation)});
    if (!photo.software.isEmpty())
        rows.append({QCoreApplication::translate("PhotoProperties", "Software"), photo.software});
    if (!photo.copyright.isEmpty())
        rows.append({QCoreApplication::translate("PhotoProperties", "Copyright"), photo.copyright});
    return rows;
}

void ShowPhotoProperties(const QString& path, QWidget* parent) {
    // The dialog lives on the stack, and the labels and buttons are its children, so all of them
    // are destroyed when this function returns.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlg_Properties"));
    dialog.setWindowTitle(QCoreApplication::translate("PhotoProperties", "%1 Properties")
                              .arg(tess::FileNameOfPath(path)));
    auto* layout = new QVBoxLayout(&dialog);
    // Created without a parent; addLayout() below hands it to the dialog's layout, which then owns
    // it.
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    for (const auto& [caption, value] : PhotoPropertyRows(path)) {
        auto* label = new QLabel(value, &dialog);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A label detects rich text by default, so a file name or metadata value such as
        // "<b>x</b>" would be rendered as markup instead of shown literally.
        label->setTextFormat(Qt::PlainText);
        form->addRow(caption + u':', label);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close has the reject role in a button box, so clicking it emits rejected() and not
    // accepted(); without this connection the button would not close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Runs a nested event loop until the dialog closes; the result is ignored because there is
    // nothing to apply.
    dialog.exec();
}
