#pragma once
// A program and its arguments kept as one line of text, as the file classes keep an open command:
// arguments are parted by blanks, and an argument in double quotes keeps its blanks, with "\"",
// "\`", "\$" and "\\" inside the quotes standing for the character after the backslash (the
// quoting of desktop entries). The line is never handed to a shell: it is split here into an
// argument vector.

#include <QString>
#include <QStringList>

namespace platform {

// The argument as it stands when it holds no blank and no double quote (and is not empty), else
// in double quotes with what needs it escaped.
QString commandArgument(const QString& argument);
// The arguments of the line; nothing when a quote is left open.
QStringList splitArguments(const QString& line);

}  // namespace platform
