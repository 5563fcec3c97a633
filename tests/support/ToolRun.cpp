#include "tests/support/ToolRun.h"

#include <QProcess>
#include <gtest/gtest.h>

ToolRun tool(const QStringList& arguments)
{
    QProcess process;
    process.start(QString::fromLocal8Bit(qgetenv("TESSELLA_BINARY_DIR")) + "/tool/tessel-tool",
                  arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
