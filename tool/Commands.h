#pragma once
// The commands of tessel-tool. Each returns the process exit code and writes its own messages.

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

#include "document/CodecBridge.h"

namespace tool {

enum ExitCode { ExitSuccess = 0, ExitFailure = 1, ExitUsage = 2 };

// Declares the options every command may take.
void addOptions(QCommandLineParser& parser);

// `info FILE`: format code, format name, bits per pixel and detail text on one line.
int runInfo(const QCommandLineParser& parser, const QStringList& arguments);
// `convert IN OUT --format F [options]`: reads IN through the codec bridge and writes OUT.
int runConvert(const QCommandLineParser& parser, const QStringList& arguments);

// The image panel's writer defaults.
constexpr TCrJPEGQuality DefaultQuality = 80;
constexpr TCrJPEGSmooth DefaultSmooth = 0;

// The writer settings of convert; printed errors and none when an option is wrong.
struct ConvertSettings {
    TCrImageFormat format = ifJPEG;
    TCrDepthChoice depth = dcAutomatic;
    int screenDepth = 24;
    TCrJPEGQuality quality = DefaultQuality;
    TCrJPEGSmooth smooth = DefaultSmooth;
    TCrTIFFCompression compression = coLZW;
};
std::optional<ConvertSettings> convertSettingsOf(const QCommandLineParser& parser);

// True when the command got count file names; else prints why.
bool expectFiles(const QString& command, const QStringList& arguments, qsizetype count);

// "tessel-tool: " and the message, on stderr.
void printError(const QString& message);

}  // namespace tool
