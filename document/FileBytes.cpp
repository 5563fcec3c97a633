#include "document/FileBytes.h"

#include <QFile>

#include "document/Graphic.h"

QByteArray document::readFileBytes(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic(
            QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EInvalidGraphic(
            QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    return bytes;
}
