// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One row of the photo list as the core knows it. The window adds the file-type icon,
// which it looks up from displayName.

#include <QString>
#include <utility>

namespace tess {

struct PhotoItem {
    PhotoItem() = default;
    PhotoItem(QString display, QString size, QString full, QString relative = {})
        : displayName(std::move(display)),
          sizeText(std::move(size)),
          fullPath(std::move(full)),
          relativeFolder(std::move(relative)) {}

    QString displayName;  // the file name: the text of fullPath after its last "/"
    QString sizeText;     // "1280x1024"; empty when the header could not be read
    QString fullPath;     // the path as the intake received it; the key of every operation
    // The path of its folder below the folder it was found in by the intake ("" when it
    // lies in that folder or was added by itself); the result's folder with KeepFolders.
    QString relativeFolder;

    friend bool operator==(const PhotoItem&, const PhotoItem&) = default;
};

}  // namespace tess
