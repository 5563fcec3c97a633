#pragma once
// What the desktop knows about a file type: its name for people ("JPEG image") and its icon.
// The type is decided by the file's name alone (the file is not opened), through the shared MIME
// database. Icons come from the desktop's icon theme, with bundled fallbacks where the theme has
// none (no desktop running). Every icon handed out lives in one shared image list that is never
// destroyed; the same index serves small and large drawing.

#include <QString>

#include "platform/ImageList.h"

namespace platform {

struct FileTypeInfo {
    int iconIndex = 0;  // into systemImageList(); 0 is the generic file icon
    QString typeName;
};

// The type of the file with this name (a path or a bare name).
FileTypeInfo fileTypeInfo(const QString& fileName);
// The type of folders.
FileTypeInfo folderTypeInfo();
const platform::ImageList& systemImageList();

}  // namespace platform
