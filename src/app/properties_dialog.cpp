#include "app/properties_dialog.h"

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

QString PermissionText(const QFileInfo& info) {
    const QFile::Permissions p = info.permissions();
    auto bits = [&](QFile::Permission r, QFile::Permission w, QFile::Permission x) {
        return QString(p & r ? u'r' : u'-') + QString(p & w ? u'w' : u'-') +
               QString(p & x ? u'x' : u'-');
    };
    return bits(QFile::ReadOwner, QFile::WriteOwner, QFile::ExeOwner) +
           bits(QFile::ReadGroup, QFile::WriteGroup, QFile::ExeGroup) +
           bits(QFile::ReadOther, QFile::WriteOther, QFile::ExeOther) + QStringLiteral(" (") +
           info.owner() + u'/' + info.group() + u')';
}

QString DateText(const QDateTime& time) {
    return time.isValid() ? QLocale().toString(time, QLocale::LongFormat) : QString();
}

}  // namespace

QList<QPair<QString, QString>> PhotoPropertyRows(const QString& path) {
    QList<QPair<QString, QString>> rows;
    const QFileInfo info(path);
    const QLocale locale;
    rows.append({QStringLiteral("Name"), info.fileName()});
    rows.append({QStringLiteral("Folder"), info.absolutePath()});
    rows.append({QStringLiteral("Size"), locale.formattedDataSize(info.size()) +
                                             QStringLiteral(" (") + locale.toString(info.size()) +
                                             QStringLiteral(" bytes)")});
    rows.append({QStringLiteral("Created"), DateText(info.birthTime())});
    rows.append({QStringLiteral("Modified"), DateText(info.lastModified())});
    rows.append({QStringLiteral("Accessed"), DateText(info.lastRead())});
    rows.append({QStringLiteral("Permissions"), PermissionText(info)});

    // The header and metadata only: no pixel is decoded, so a large photo answers at once.
    const tess::PhotoDetails photo = tess::PhotoProperties(path);
    if (!photo.readable) return rows;
    rows.append({QStringLiteral("Format"), photo.format});
    rows.append({QStringLiteral("Dimensions"),
                 QStringLiteral("%1 x %2 pixels").arg(photo.width).arg(photo.height)});
    rows.append({QStringLiteral("Bit depth"), QString::number(photo.bitDepth)});
    if (!photo.camera.isEmpty()) rows.append({QStringLiteral("Camera"), photo.camera});
    if (!photo.dateTaken.isEmpty()) rows.append({QStringLiteral("Date taken"), photo.dateTaken});
    if (photo.exposureTimeS > 0)
        rows.append({QStringLiteral("Exposure time"),
                     photo.exposureTimeS < 1
                         ? QStringLiteral("1/%1 s").arg(qRound(1 / photo.exposureTimeS))
                         : QStringLiteral("%1 s").arg(photo.exposureTimeS)});
    if (photo.fNumber > 0)
        rows.append(
            {QStringLiteral("F-number"), QStringLiteral("f/%1").arg(photo.fNumber, 0, 'g', 3)});
    if (photo.focalLengthMm > 0)
        rows.append({QStringLiteral("Focal length"),
                     QStringLiteral("%1 mm").arg(photo.focalLengthMm, 0, 'g', 4)});
    if (photo.isoSpeed > 0)
        rows.append({QStringLiteral("ISO speed"), QString::number(photo.isoSpeed)});
    if (photo.orientation > 0)
        rows.append({QStringLiteral("Orientation"), QString::number(photo.orientation)});
    if (!photo.software.isEmpty()) rows.append({QStringLiteral("Software"), photo.software});
    if (!photo.copyright.isEmpty()) rows.append({QStringLiteral("Copyright"), photo.copyright});
    return rows;
}

void ShowPhotoProperties(const QString& path, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlg_Properties"));
    dialog.setWindowTitle(tess::FileNameOfPath(path) + QStringLiteral(" Properties"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    for (const auto& [caption, value] : PhotoPropertyRows(path)) {
        auto* label = new QLabel(value, &dialog);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setTextFormat(Qt::PlainText);
        form->addRow(caption + u':', label);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}
