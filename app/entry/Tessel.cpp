// The program entry: the set-up that runs before any window exists, the main window, the
// message loop, and the shut-down after the window is gone.

#include <QApplication>

#include "app/CommandLinePicture.h"
#include "app/DdeServer.h"
#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "app/Version.h"
#include "platform/FileNames.h"
#include "widgets/ScreenCursors.h"

namespace {

int runMainWindow(const app::StartOptions& options)
{
    TMainForm form(options);
    if (form.quitRequested())
        return 0;
    form.show();
    return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    // The parameters exactly as they arrived: Qt takes out the options it knows (-style, ...). A
    // file name keeps its bytes, also those that are not UTF-8.
    QStringList parameters;
    for (int i = 1; i < argc; ++i)
        parameters.append(platform::decodeFileName(QByteArray(argv[i])));

    QApplication application(argc, argv);
    widgets::registerProgramCursors();
    app::decideSettingsDir();
    // The picture is read beside the window's creation, so the decode and the window's start
    // overlap.
    const app::StartOptions options = app::startOptions(parameters);
    StartDdeServer();

    QApplication::setApplicationName(QStringLiteral("Tessella"));
    QApplication::setApplicationVersion(app::VersionText);

    const int result = runMainWindow(options);
    StopDdeServer();
    return result;
}
