#pragma once
// info and convert: the document layer on the command line, with no window and no widgets.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include "document/Document.h"

namespace tool {

// Declares the options of convert.
void addConvertOptions(QCommandLineParser& parser);

// `info FILE`: format code, format name, bits per pixel and detail text on one line. A file the
// codec bridge reads is described without being decoded; GIF images, icons, metafiles and
// cursors are loaded, since their facts are what a load reports.
int runInfo(const QCommandLineParser& parser, const QStringList& arguments);

// `convert IN OUT --format F [options]`: loads IN into a document as the viewer does and writes
// it as the viewer's conversion does, at its own size, a percentage of it or a given size.
int runConvert(const QCommandLineParser& parser, const QStringList& arguments);

// The guarded load, reporting a failed load (or file information that could not be read, which
// the viewer shows as a failed load too) on stderr.
bool loadDocument(document::Document& document, const QString& fileName,
                  const document::LoadOptions& options);

}  // namespace tool
