#pragma once
// The run-with programs: the main window's ProgramList holds one entry per program, the name, a
// blank, the separator, a blank and the command line, as the settings file's "Programs" section
// keeps them. The separator is U+2022; an entry from an older file, written in Windows-1252,
// holds the raw byte 0x95, which reads back as U+2022, or as U+0095 when it was read as Latin-1.

#include <QString>
#include <QStringList>

namespace options {

inline constexpr char16_t ProgramEntrySeparator = u'\u2022';

// The entry for a program: "%s %s %s" from the name, the separator and the command line.
QString ProgramEntry(const QString& name, const QString& commandLine);
// The entry's first and second word, where words are parted by runs of the separator, each with
// its blanks at both ends removed; empty when the entry has no such word.
QString ProgramEntryName(const QString& entry);
QString ProgramEntryCommandLine(const QString& entry);
// The caption of the program's "&Run With" item: the name up to its first "|".
QString RunWithCaption(const QString& name);

}  // namespace options
