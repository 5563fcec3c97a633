#pragma once
// tessel-tool run as a black box: the executable of this build, its exit code and output.

#include <QString>
#include <QStringList>

struct ToolRun {
    int ExitCode = -1;  // -1 when the tool did not end normally
    QString Out;
    QString Err;
};

ToolRun tool(const QStringList& arguments);
