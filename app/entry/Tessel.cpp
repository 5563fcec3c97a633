// The program entry: the set-up that runs before any window exists, the main window, the
// message loop.

#include <QApplication>

#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "widgets/ScreenCursors.h"

int main(int argc, char** argv)
{
    // The parameters exactly as they arrived: Qt takes out the options it knows (-style, ...).
    StartOptions options;
    for (int i = 1; i < argc; ++i)
        options.Parameters.append(QString::fromLocal8Bit(argv[i]));

    QApplication app(argc, argv);
    RegisterProgramCursors();
    DecideSettingsDir();

    QApplication::setApplicationName(QStringLiteral("Tessella"));
    QApplication::setApplicationVersion(QStringLiteral("1.72"));

    TMainForm form(options);
    if (form.QuitRequested())
        return 0;
    form.show();
    return app.exec();
}
