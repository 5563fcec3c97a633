#pragma once
// A file's bytes, read once per load: recognition, file information and decoding all use them.

#include <QByteArray>
#include <QString>

namespace document {

// The whole content of the file. Throws EInvalidGraphic, naming the file and the reason, when it
// cannot be opened or read.
QByteArray readFileBytes(const QString& fileName);

}  // namespace document
