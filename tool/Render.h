#pragma once
// render: a file as an off-screen image panel shows it, for scripts and black-box tests of the
// panel's layout and paint.

#include <QCommandLineParser>
#include <QStringList>

namespace tool {

// Declares the options of render.
void addRenderOptions(QCommandLineParser& parser);

// `render IN OUT.png --size WxH [modes]`: IN as an off-screen image panel of that size shows it;
// writes the client area to OUT.png and prints the layout on one line.
int runRender(const QCommandLineParser& parser, const QStringList& arguments);

}  // namespace tool
