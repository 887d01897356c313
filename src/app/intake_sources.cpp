// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/intake_sources.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHostInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

#include "app/preview_decoder.h"
#include "app/worker.h"
#include "intake/intake_rules.h"
#include "util/paths.h"

namespace {

const QString kGnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

PhotoFilesHook& ActivePhotoFilesHook() {
    static PhotoFilesHook hook;
    return hook;
}

PhotoFolderHook& ActivePhotoFolderHook() {
    static PhotoFolderHook hook;
    return hook;
}

// A file URL names a file of this machine when it has no host, "localhost" or this
// machine's own name; any other host is a share we cannot open by path.
bool IsLocalFileUrl(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return false;
    const QString host = url.host();
    return host.isEmpty() || host == u"localhost" ||
           host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}

void AppendLocal(const QList<QUrl>& urls, QStringList& paths) {
    for (const QUrl& url : urls) {
        if (!IsLocalFileUrl(url)) continue;
        QUrl local = url;
        local.setHost(QString());  // else "file://localhost/a" reads as the share "//localhost/a"
        // The path's bytes as the URL carries them (a name that is not UTF-8 stays
        // percent-encoded there), so that every name reaches the intake as it is.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(local.path(QUrl::FullyEncoded).toLatin1());
        const QString path = tess::PathFromLocal(bytes.toStdString());
        if (!path.isEmpty()) paths.append(path);
    }
}

// The file managers' copy and cut: a first line "copy" or "cut", then one URL a line.
QList<QUrl> GnomeCopiedUrls(const QByteArray& bytes) {
    QList<QUrl> urls;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        if (i == 0 && (line == "copy" || line == "cut")) continue;
        urls.append(QUrl::fromEncoded(line, QUrl::StrictMode));
    }
    return urls;
}

// The patterns of a filter: its pattern text split at ";", trimmed, empty pieces dropped.
QStringList SplitPatterns(const QString& text) {
    QStringList patterns;
    for (const QString& piece : text.split(u';')) {
        const QString pattern = piece.trimmed();
        if (!pattern.isEmpty()) patterns.append(pattern);
    }
    return patterns;
}

QList<PhotoFilter> BuildPhotoFilters() {
    // First every extension the folder search looks for, then one entry per format, then
    // every file (a photo under another name is still read by its content).
    const QString every = tess::SearchMasks().join(u';');
    QList<PhotoFilter> filters{PhotoFilter{
        QCoreApplication::translate("PhotoFilters", "All (%1)").arg(every), tess::SearchMasks()}};
    const std::pair<const char*, const char*> table[] = {
        {QT_TRANSLATE_NOOP("PhotoFilters", "Portable Network Graphics (*.png)"), "*.png"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "JPEG Image File (*.jpg)"), "*.jpg"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "JPEG Image File (*.jpeg)"), "*.jpeg"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "Bitmaps (*.bmp)"), "*.bmp"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "Icons (*.ico)"), "*.ico"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "GIF Image (*.gif)"), "*.gif"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "TIFF Image (*.tif;*.tiff)"), "*.tif;*.tiff"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "JPEG 2000 (*.j2k;*.jp2;*.jpx)"), "*.j2k;*.jp2;*.jpx"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "WebP Image (*.webp)"), "*.webp"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "AVIF Image (*.avif)"), "*.avif"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "HEIC/HEIF Image (*.heic;*.heif)"), "*.heic;*.heif"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "JPEG XL Image (*.jxl)"), "*.jxl"},
        {QT_TRANSLATE_NOOP(
             "PhotoFilters",
             "Camera RAW (*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw)"),
         "*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;*.rw2;*.raf;*.pef;*.srw"},
        {QT_TRANSLATE_NOOP("PhotoFilters", "All files (*)"), "*"},
    };
    for (const auto& [description, patterns] : table) {
        filters.append(PhotoFilter{QCoreApplication::translate("PhotoFilters", description),
                                   SplitPatterns(QString::fromLatin1(patterns))});
    }
    return filters;
}

// Qt takes a filter's patterns from the parentheses of its description and splits them at
// blanks only, so "All (*.png;*.jpg;...)" would list .ico files alone. The dialog shows
// our descriptions; the file list gets the patterns each one stands for.
void ApplyPatterns(QFileDialog* dialog, const QString& description) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    for (const PhotoFilter& filter : PhotoFileFilters()) {
        if (filter.description == description) {
            model->setNameFilters(filter.patterns);
            return;
        }
    }
}

// The picture preview beside the file list of the photo dialog: the current file, reduced
// to fit, decoded on a worker so that a large photo never stalls the dialog. A file chosen
// while one decodes waits and supersedes any other that waited.
class PhotoPreview : public QWidget {
  public:
    explicit PhotoPreview(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("img_Preview"));
        m_picture = new QLabel(this);
        m_picture->setAlignment(Qt::AlignCenter);
        m_picture->setFixedSize(kSidePx, kSidePx);
        m_picture->setFrameShape(QFrame::StyledPanel);
        m_size = new QLabel(this);
        m_size->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_picture);
        layout->addWidget(m_size);
        layout->addStretch();
    }

    void showFile(const QString& path) {
        m_wanted = path;
        if (!m_worker.isRunning()) startDecode();
    }

  private:
    static constexpr int kSidePx = 160;

    void startDecode() {
        const QString path = m_wanted;
        m_decoded = {};
        m_worker.start(
            [this, path] {
                Decoded result;
                // The engine's decoder, as the preview pane and a run read the photo.
                const tess::PreviewPicture picture = tess::PreviewImage(path, {kSidePx, kSidePx});
                result.image = ToQImage(picture);
                result.size = QSize(picture.photoWidth, picture.photoHeight);
                m_decoded = result;
            },
            [this, path] {
                if (path != m_wanted) {
                    startDecode();  // chosen meanwhile: the older picture is not shown
                    return;
                }
                m_picture->setPixmap(QPixmap::fromImage(m_decoded.image));
                m_size->setText(m_decoded.image.isNull() ? QString()
                                                         : QStringLiteral("%1x%2")
                                                               .arg(m_decoded.size.width())
                                                               .arg(m_decoded.size.height()));
            });
    }

    struct Decoded {
        QImage image;
        QSize size;
    };

    QLabel* m_picture = nullptr;
    QLabel* m_size = nullptr;
    QString m_wanted;
    Decoded m_decoded;  // written by the body, read by the end handler after it
    Worker m_worker;    // last: destroyed first, so a running decode ends before the rest
};

}  // namespace

QStringList LocalPathsOf(const QMimeData* data) {
    QStringList paths;
    if (!data) return paths;
    if (data->hasUrls()) AppendLocal(data->urls(), paths);
    if (paths.isEmpty() && data->hasFormat(kGnomeCopiedFiles)) {
        AppendLocal(GnomeCopiedUrls(data->data(kGnomeCopiedFiles)), paths);
    }
    return paths;
}

bool HasLocalPaths(const QMimeData* data) {
    return !LocalPathsOf(data).isEmpty();
}

QStringList ReadClipboardFiles() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? LocalPathsOf(clipboard->mimeData()) : QStringList();
}

const QList<PhotoFilter>& PhotoFileFilters() {
    static const QList<PhotoFilter> filters = BuildPhotoFilters();
    return filters;
}

QFileDialog* CreatePhotoFilesDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent);
    dialog->setObjectName(QStringLiteral("dlg_Image"));
    // Our own dialog: a native one would read the patterns from the descriptions.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setFilter(dialog->filter() | QDir::Hidden);
    QStringList descriptions;
    for (const PhotoFilter& filter : PhotoFileFilters()) descriptions.append(filter.description);
    dialog->setNameFilters(descriptions);
    dialog->selectNameFilter(descriptions.first());
    ApplyPatterns(dialog, descriptions.first());
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog](const QString& description) { ApplyPatterns(dialog, description); });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        auto* preview = new PhotoPreview(dialog);
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
        QObject::connect(dialog, &QFileDialog::currentChanged, preview, &PhotoPreview::showFile);
        // Wider by the preview, so that the file list keeps its columns readable.
        dialog->resize(dialog->sizeHint().expandedTo(QSize(800, 440)));
    }
    return dialog;
}

QFileDialog* CreatePhotoFolderDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(
        parent,
        QCoreApplication::translate("IntakeSources", "Select a directory containing photos."));
    dialog->setObjectName(QStringLiteral("dlg_AddFolder"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    return dialog;
}

QStringList AskPhotoFiles(QWidget* parent) {
    if (const PhotoFilesHook& hook = ActivePhotoFilesHook()) return hook(parent);
    const std::unique_ptr<QFileDialog> dialog(CreatePhotoFilesDialog(parent));
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

QString AskPhotoFolder(QWidget* parent) {
    if (const PhotoFolderHook& hook = ActivePhotoFolderHook()) return hook(parent);
    const std::unique_ptr<QFileDialog> dialog(CreatePhotoFolderDialog(parent));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

void SetAskPhotoFilesHook(PhotoFilesHook hook) {
    ActivePhotoFilesHook() = std::move(hook);
}
void SetAskPhotoFolderHook(PhotoFolderHook hook) {
    ActivePhotoFolderHook() = std::move(hook);
}
