/*
 * Copies bytes out of a mapped file into a QByteArray that owns them.
 */
#include "document/FileBytes.h"

#include "document/Graphic.h"
#include "platform/FileNames.h"
#include "platform/MappedFile.h"

QByteArray document::copiedBytes(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QByteArray document::readFileBytes(const QString& fileName)
{
    const platform::MappedFile file(fileName);
    if (!file.isOpen())
        throw EInvalidGraphic(QStringLiteral("Cannot open %1: %2")
                                  .arg(platform::displayFileName(fileName), file.errorString()));
    QByteArray bytes = copiedBytes(file.bytes());
    // Asked after the copy, since a change during the copy would otherwise go unnoticed; the throw
    // then discards the copy.
    if (file.changed())
        throw EInvalidGraphic(platform::MappedFile::changedText());
    return bytes;
}
