/*
 * Joins a program's name and command line into one entry text and splits such a text again by
 * position, name first.
 */
#include "options/ProgramList.h"

#include <QRegularExpression>

namespace options {
namespace {

QString entryWord(const QString& entry, int index)
{
    static const QRegularExpression separators(QStringLiteral("[\u2022\u0095]+"));
    // "Viewer • /opt/view" gives "Viewer " and " /opt/view"; trimming then removes the blanks that
    // ProgramEntry put around the separator.
    const QStringList words = entry.split(separators, Qt::SkipEmptyParts);
    return index < words.size() ? words[index].trimmed() : QString();
}

}  // namespace

QString ProgramEntry(const QString& name, const QString& commandLine)
{
    return name + u' ' + QChar(ProgramEntrySeparator) + u' ' + commandLine;
}

QString ProgramEntryName(const QString& entry) { return entryWord(entry, 0); }

QString ProgramEntryCommandLine(const QString& entry) { return entryWord(entry, 1); }

QString RunWithCaption(const QString& name) { return name.section(u'|', 0, 0); }

}  // namespace options
