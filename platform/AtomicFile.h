#pragma once
// Whole-file replacement: whoever reads the file sees either its old content or its new one,
// never a mix, also when the program dies halfway or the disk fills up.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Writes data to a temporary file in path's folder, flushes it to disk and renames it over path
// (following a symbolic link to the file it names; an existing file keeps its permissions).
// Refused when the folder, or an existing file, may not be written, and when what is there is
// not a regular file (a device, a FIFO, a socket). On failure the temporary file is gone, the
// old file is untouched, false is returned and errorText, when given, says why.
bool replaceFileContents(const QString& path, const QByteArray& data, QString* errorText = nullptr);

// Whether replaceFileContents would be allowed to replace path: its folder may be written and so
// may the file, if it exists (a symbolic link is followed). Space on the disk is not checked.
bool canReplaceFile(const QString& path);

// The whole content of a small file that is replaced this way: empty when the file is missing;
// nothing when it cannot be read whole or holds more than maxSize bytes.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 maxSize);

}  // namespace platform
