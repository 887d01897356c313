#pragma once
// One row of the photo list as the core knows it. The window adds the file-type icon,
// which it looks up from displayName.

#include <QString>

namespace tess {

struct PhotoItem {
    QString displayName;  // the file name: the text of fullPath after its last "/"
    QString sizeText;     // "1280x1024"; empty when the header could not be read
    QString fullPath;     // the path as the intake received it; the key of every operation

    friend bool operator==(const PhotoItem&, const PhotoItem&) = default;
};

}  // namespace tess
