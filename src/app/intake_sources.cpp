#include "app/intake_sources.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHostInfo>
#include <QMimeData>
#include <QUrl>
#include <memory>

namespace tess::app {

namespace {

const QString kGnomeCopiedFiles = QStringLiteral("x-special/gnome-copied-files");

PhotoFilesHook& photoFilesHook() {
    static PhotoFilesHook hook;
    return hook;
}

PhotoFolderHook& photoFolderHook() {
    static PhotoFolderHook hook;
    return hook;
}

// A file URL names a file of this machine when it has no host, "localhost" or this
// machine's own name; any other host is a share we cannot open by path.
bool isLocalFileUrl(const QUrl& url) {
    if (!url.isValid() || !url.isLocalFile()) return false;
    const QString host = url.host();
    return host.isEmpty() || host == u"localhost" ||
           host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}

void appendLocal(const QList<QUrl>& urls, QStringList& paths) {
    for (const QUrl& url : urls) {
        if (!isLocalFileUrl(url)) continue;
        QUrl local = url;
        local.setHost(QString());  // else "file://localhost/a" reads as the share "//localhost/a"
        const QString path = local.toLocalFile();
        if (!path.isEmpty()) paths.append(path);
    }
}

// The file managers' copy and cut: a first line "copy" or "cut", then one URL a line.
QList<QUrl> gnomeCopiedUrls(const QByteArray& bytes) {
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
QStringList splitPatterns(const QString& text) {
    QStringList patterns;
    for (const QString& piece : text.split(u';')) {
        const QString pattern = piece.trimmed();
        if (!pattern.isEmpty()) patterns.append(pattern);
    }
    return patterns;
}

QList<PhotoFilter> buildPhotoFilters() {
    const std::pair<const char*, const char*> table[] = {
        {"All (*.png;*.jpg;*.jpeg;*.bmp; *.ico)", "*.png;*.jpg;*.jpeg;*.bmp; *.ico;"},
        {"Portable Network Graphics (*.png)", "*.png"},
        {"JPEG Image File (*.jpg)", "*.jpg"},
        {"JPEG Image File (*.jpeg)", "*.jpeg"},
        {"Bitmaps (*.bmp)", "*.bmp"},
        {"Icons (*.ico)", "*.ico"},
    };
    QList<PhotoFilter> filters;
    for (const auto& [description, patterns] : table) {
        filters.append(PhotoFilter{QString::fromLatin1(description),
                                   splitPatterns(QString::fromLatin1(patterns))});
    }
    return filters;
}

// Qt takes a filter's patterns from the parentheses of its description and splits them at
// blanks only, so "All (*.png;*.jpg;...)" would list .ico files alone. The dialog shows
// our descriptions; the file list gets the patterns each one stands for.
void applyPatterns(QFileDialog* dialog, const QString& description) {
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    for (const PhotoFilter& filter : PhotoFileFilters()) {
        if (filter.description == description) {
            model->setNameFilters(filter.patterns);
            return;
        }
    }
}

}  // namespace

QStringList LocalPathsOf(const QMimeData* data) {
    QStringList paths;
    if (!data) return paths;
    if (data->hasUrls()) appendLocal(data->urls(), paths);
    if (paths.isEmpty() && data->hasFormat(kGnomeCopiedFiles)) {
        appendLocal(gnomeCopiedUrls(data->data(kGnomeCopiedFiles)), paths);
    }
    return paths;
}

bool HasLocalPaths(const QMimeData* data) { return !LocalPathsOf(data).isEmpty(); }

QStringList ReadClipboardFiles() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? LocalPathsOf(clipboard->mimeData()) : QStringList();
}

const QList<PhotoFilter>& PhotoFileFilters() {
    static const QList<PhotoFilter> filters = buildPhotoFilters();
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
    applyPatterns(dialog, descriptions.first());
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog,
                     [dialog](const QString& description) { applyPatterns(dialog, description); });
    return dialog;
}

QFileDialog* CreatePhotoFolderDialog(QWidget* parent) {
    auto* dialog = new QFileDialog(parent, QStringLiteral("Select a directory containing photos."));
    dialog->setObjectName(QStringLiteral("dlg_AddFolder"));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    return dialog;
}

QStringList AskPhotoFiles(QWidget* parent) {
    if (const PhotoFilesHook& hook = photoFilesHook()) return hook(parent);
    const std::unique_ptr<QFileDialog> dialog(CreatePhotoFilesDialog(parent));
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles() : QStringList();
}

QString AskPhotoFolder(QWidget* parent) {
    if (const PhotoFolderHook& hook = photoFolderHook()) return hook(parent);
    const std::unique_ptr<QFileDialog> dialog(CreatePhotoFolderDialog(parent));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().constFirst();
}

void SetAskPhotoFilesHook(PhotoFilesHook hook) { photoFilesHook() = std::move(hook); }
void SetAskPhotoFolderHook(PhotoFolderHook hook) { photoFolderHook() = std::move(hook); }

}  // namespace tess::app
