#pragma once
// tessel-tool run as a black box: the executable of this build, its exit code and output.

#include <QString>
#include <QStringList>

struct ToolRun {
    int ExitCode = -1;  // -1 when the tool did not end normally
    QString Out;
    QString Err;
};

// Runs the tool as a script on a machine without a desktop would: no display is named and no Qt
// platform chosen. environment adds "NAME=value" entries to that. The arguments reach the tool as
// platform::encodeFileName gives their bytes, so a name that is not UTF-8 arrives as it is.
ToolRun tool(const QStringList& arguments, const QStringList& environment = {});
