#pragma once
// Starting the run-with programs on a file. A program gets the file as its one argument of an
// argument vector, never through a shell, so blanks, quotes or a leading dash in the name reach it
// as they stand; the bytes of both names are the file system's (platform/FileNames.h).

#include <QString>

namespace options {

// Starts program (a path, or a name looked up in PATH) with file as its only argument, detached:
// it outlives this program and leaves no child behind. True when the program was started.
bool StartProgramWithFile(const QString& program, const QString& file);
// Opens file with the program the desktop associates with its type (xdg-open or the portal).
bool OpenWithAssociatedProgram(const QString& file);

}  // namespace options
