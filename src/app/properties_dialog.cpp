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
#include <exception>

#include "engine/codecs/exif.h"
#include "engine/codecs/image_reader.h"
#include "engine/imaging/engine_control.h"
#include "engine/imaging/writer_params.h"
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

QString Text(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).trimmed();
}

}  // namespace

QList<QPair<QString, QString>> PhotoPropertyRows(const QString& path) {
    QList<QPair<QString, QString>> rows;
    const QFileInfo info(path);
    const QLocale locale;
    rows.append({QCoreApplication::translate("PhotoProperties", "Name"), info.fileName()});
    rows.append({QCoreApplication::translate("PhotoProperties", "Folder"), info.absolutePath()});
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

    // The header and metadata: a decode at the smallest DCT scale is enough for them.
    tess::WriterParams params;
    tess::EngineControl control;
    control.threads = 1;
    tess::Image image;
    tess::LoadResult result;
    try {
        result = tess::ReadImage(QFile::encodeName(path).toStdString(), tess::LoadHint{1, 1, true},
                                 params, control, image);
    } catch (const std::exception&) {
        return rows;
    }
    rows.append({QCoreApplication::translate("PhotoProperties", "Format"),
                 QString::fromLatin1(tess::FormatName(result.format))});
    rows.append({QCoreApplication::translate("PhotoProperties", "Dimensions"),
                 QCoreApplication::translate("PhotoProperties", "%1 x %2 pixels")
                     .arg(result.storedWidth)
                     .arg(result.storedHeight)});
    rows.append({QCoreApplication::translate("PhotoProperties", "Bit depth"),
                 QString::number(params.BitsPerSample * params.SamplesPerPixel)});

    tess::ExifSummary exif;
    if (params.Exif.empty() || !tess::ParseExif(params.Exif.data(), params.Exif.size(), exif))
        return rows;
    const QString camera = (Text(exif.make) + u' ' + Text(exif.model)).trimmed();
    if (!camera.isEmpty())
        rows.append({QCoreApplication::translate("PhotoProperties", "Camera"), camera});
    const QString taken =
        Text(exif.dateTimeOriginal.empty() ? exif.dateTime : exif.dateTimeOriginal);
    if (!taken.isEmpty())
        rows.append({QCoreApplication::translate("PhotoProperties", "Date taken"), taken});
    if (exif.exposureTimeS > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "Exposure time"),
                     exif.exposureTimeS < 1
                         ? QStringLiteral("1/%1 s").arg(qRound(1 / exif.exposureTimeS))
                         : QStringLiteral("%1 s").arg(exif.exposureTimeS)});
    if (exif.fNumber > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "F-number"),
                     QStringLiteral("f/%1").arg(exif.fNumber, 0, 'g', 3)});
    if (exif.focalLengthMm > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "Focal length"),
                     QStringLiteral("%1 mm").arg(exif.focalLengthMm, 0, 'g', 4)});
    if (exif.isoSpeed > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "ISO speed"),
                     QString::number(exif.isoSpeed)});
    if (exif.orientation > 0)
        rows.append({QCoreApplication::translate("PhotoProperties", "Orientation"),
                     QString::number(exif.orientation)});
    const QString software = Text(exif.software);
    if (!software.isEmpty())
        rows.append({QCoreApplication::translate("PhotoProperties", "Software"), software});
    const QString copyright = Text(exif.copyright);
    if (!copyright.isEmpty())
        rows.append({QCoreApplication::translate("PhotoProperties", "Copyright"), copyright});
    return rows;
}

void ShowPhotoProperties(const QString& path, QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlg_Properties"));
    dialog.setWindowTitle(QCoreApplication::translate("PhotoProperties", "%1 Properties")
                              .arg(tess::FileNameOfPath(path)));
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
