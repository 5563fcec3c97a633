#pragma once
// The tessel-tool commands that go through the image panel: off-screen rendering, and file
// information and conversion for the files only the panel's loader reads, or at another size.

#include <QCommandLineParser>
#include <QStringList>

class TCrImagePanel;
class TImageFileInfo;

namespace tool {

// Declares the options of render and of convert's size choice.
void addPanelOptions(QCommandLineParser& parser);

// The command goes through the image panel and so needs a QApplication: render, info of a file
// only the panel reads, convert with a size option or of such a file.
bool needsPanel(const QString& command, const QCommandLineParser& parser,
                const QStringList& arguments);
// Runs such a command.
int runPanelCommand(const QString& command, const QCommandLineParser& parser,
                    const QStringList& arguments);

// `render IN OUT.png --size WxH [modes]`: IN as an off-screen image panel of that size shows it;
// writes the client area to OUT.png and prints the layout on one line.
int runRender(const QCommandLineParser& parser, const QStringList& arguments);

// LoadImageFile, reporting a failed load (or file information that could not be read, which the
// program shows as a failed load too) on stderr.
bool loadIntoPanel(TCrImagePanel& panel, const QString& fileName, TImageFileInfo& info);

// GIF, icons, metafiles and cursors: their information comes from the panel's load.
bool loadsThroughPanel(const QString& fileName);
// `info FILE` as the panel's load fills the file information.
int runPanelInfo(const QCommandLineParser& parser, const QStringList& arguments);

// A size option is given, or IN is a file only the panel's loader reads.
bool convertsThroughPanel(const QCommandLineParser& parser, const QStringList& arguments);
// `convert IN OUT --format F [--percent N | --width W --height H]`: loads IN into the panel and
// writes what it shows, as the conversion command does.
int runPanelConvert(const QCommandLineParser& parser, const QStringList& arguments);

}  // namespace tool
