#pragma once
// File names as the system stores them are bytes, and not every name is valid UTF-8 (old archives,
// other systems' encodings). Qt's own conversion (QFile::decodeName) turns such bytes into U+FFFD,
// so a path rebuilt from that text names another file or none. These conversions keep every byte:
// a byte that is not part of valid UTF-8 decodes to the lone surrogate U+DC80 + (byte - 0x80),
// which no valid UTF-8 text contains, and encodes back to that byte. Any path that came from the
// file system goes back to it through encodeFileName, never through QFile's own conversion.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// bytes as text; encodeFileName(decodeFileName(bytes)) == bytes for any bytes.
QString decodeFileName(QByteArrayView bytes);
// The bytes of a name that decodeFileName made, or of any other text (as UTF-8; a lone surrogate
// that stands for no kept byte becomes U+FFFD).
QByteArray encodeFileName(const QString& name);
// The name as a person reads it: each kept byte shows as U+FFFD.
QString displayFileName(const QString& name);
// Whether the name holds a byte that is not UTF-8.
bool holdsKeptBytes(const QString& name);

// A path as a UTF-8 text file (the settings file) stores it: unchanged when it is valid UTF-8,
// otherwise as a file URL ("file://" and the path's bytes, each byte outside A-Z, a-z, 0-9, "-",
// ".", "_", "~" and "/" as "%XX"). No plain path starts with "file://", so nothing is mistaken.
QString fileNameAsText(const QString& name);
// The path a stored text names: the bytes of a file URL, any other text as it stands.
QString fileNameFromText(const QString& text);

}  // namespace platform
