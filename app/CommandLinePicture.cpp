/*
 * Prepares what the main window starts with: the parameters, the settings and an early read of the
 * named picture. startOptions loads the settings first, because the read takes its load options
 * from them.
 */
#include "app/CommandLinePicture.h"

#include "app/CommandLine.h"
#include "app/LongFileName.h"
#include "app/MainForm.h"
#include "app/SettingsLocation.h"
#include "document/ReadAheadCache.h"
#include "platform/FileStatus.h"
#include "platform/IniFile.h"

QString app::commandLineArgument(const QStringList& parameters)
{
    return parameters.isEmpty() ? QString() : longName(parameters.first());
}

std::shared_ptr<document::ReadAheadCache>
app::startCommandLinePictureRead(const QStringList& parameters, const TIniFile& settings)
{
    // Without parameters the argument is an empty string, which ends at the regular-file test like
    // a folder does.
    const QString argument = commandLineArgument(parameters);
    if (!platform::isRegularFile(argument))
        return nullptr;
    // Maximized or at once full screen, the picture is fitted into the whole screen.
    const bool wholeScreen = IsCmdSwitch(QStringLiteral("/m"), parameters) ||
                             IsCmdSwitch(QStringLiteral("/fs"), parameters);
    auto read = std::make_shared<document::ReadAheadCache>();
    read->readAhead({argument}, TMainForm::ImagePanelLoadOptions(settings, wholeScreen));
    return read;
}

app::StartOptions app::startOptions(const QStringList& parameters)
{
    StartOptions options;
    options.parameters = parameters;
    // Held by shared pointer, so copies of the options refer to the same settings object.
    options.settings = std::make_shared<const TIniFile>(SettingsFileName());
    options.pictureRead = startCommandLinePictureRead(parameters, *options.settings);
    return options;
}
