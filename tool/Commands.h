#pragma once
// The commands of tessel-tool. Each returns the process exit code and writes its own messages.

#include <QCommandLineParser>
#include <QStringList>

namespace tool {

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// Declares the options every command may take.
void addOptions(QCommandLineParser& parser);

// `info FILE`: format code, format name, bits per pixel and detail text on one line.
int runInfo(const QCommandLineParser& parser, const QStringList& arguments);
// `convert IN OUT --format F [options]`: reads IN through the codec bridge and writes OUT.
int runConvert(const QCommandLineParser& parser, const QStringList& arguments);

// "tessel-tool: " and the message, on stderr.
void printError(const QString& message);

}  // namespace tool
