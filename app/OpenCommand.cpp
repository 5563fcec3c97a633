#include "app/OpenCommand.h"

#include <QRegularExpression>

QString ParseOpenCommand(const QStringList& lines)
{
    if (lines.isEmpty())
        return {};
    const QString& line = lines.first();
    if (!line.startsWith(QLatin1String("Open"), Qt::CaseSensitive))
        return line;
    const QStringList words = line.split(u'"', Qt::SkipEmptyParts);
    return words.size() > 1 ? words[1] : QString();
}

QStringList app::executeLines(const QString& text)
{
    // As a string list takes a text: a line break at the very end starts no further line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString app::folderPart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(qMax(slash, qsizetype(1)));
}
