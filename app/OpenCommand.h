#pragma once
// A file handed to the program from outside: the path an open command names, and the folder the
// browser then turns to.

#include <QString>
#include <QStringList>

// The path of an execute text's lines: empty for no lines; for a first line that starts with
// "Open" (letter case counting), its second word, words being the runs of characters between
// double quotes (Open("path") gives path); otherwise the whole first line.
QString ParseOpenCommand(const QStringList& lines);

namespace app {

// The lines of an execute text, split at carriage returns and line feeds.
QStringList executeLines(const QString& text);

// The folder part of a file's path: "/" kept for a file in the root, empty for a bare relative
// name.
QString folderPart(const QString& path);

}  // namespace app
