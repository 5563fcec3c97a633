#pragma once
// A file's bytes, read once per load: recognition, file information and decoding all use them.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

namespace document {

// A copy of bytes that outlives their file's mapping: what an icon, metafile or cursor reader
// takes, since the graphic keeps its file's bytes.
QByteArray copiedBytes(std::span<const std::uint8_t> bytes);

// The whole content of the file, mapped once. Throws EInvalidGraphic, naming the file and the
// reason, when it cannot be opened or changed while it was read.
QByteArray readFileBytes(const QString& fileName);

}  // namespace document
