#pragma once
// A small vector drawing written as an enhanced metafile (EMF) and as a placeable Windows
// metafile (WMF) through libUEMF: the same shapes, pens and brushes in both.

#include <QString>

namespace samples {

// Both raise std::runtime_error when the file cannot be written; the file is then left as it was.
void writeEnhancedMetafile(const QString& path);
void writeWindowsMetafile(const QString& path);

}  // namespace samples
