/*
 * Finds the folder of the settings file and keeps it in one string shared by the whole process.
 * decideSettingsDir stores what settingsDirFor works out, and SettingsDir and SettingsFileName
 * read it back. File names are joined straight on to these folders, so a programDir passed in must
 * already end in "/".
 */
#include "app/SettingsLocation.h"

#include <QCoreApplication>
#include <QDir>

#include "platform/IniFile.h"
#include "platform/UserFolders.h"

namespace {

QString& decidedSettingsDir()
{
    static QString dir;
    return dir;
}

}  // namespace

QString ProgramDir() { return AddBackslash(QCoreApplication::applicationDirPath()); }

QString AddBackslash(const QString& text)
{
    return text.isEmpty() || text.endsWith(u'/') ? text : text + u'/';
}

QString app::settingsDirFor(const QString& programDir)
{
    const TIniFile cfg(programDir + QStringLiteral("Tessel.cfg"));
    if (!cfg.ReadBool(QStringLiteral("Common"), QStringLiteral("WinDirIni"), false))
        return programDir;
    const QString config = platform::userConfigFolder();
    if (config.isEmpty())
        return programDir;
    const QString dir = AddBackslash(config) + QStringLiteral("Tessella/");
    // mkpath also succeeds for a folder that already exists, so only one that cannot be made falls
    // back to programDir.
    return QDir().mkpath(dir) ? dir : programDir;
}

void app::decideSettingsDir() { decideSettingsDir(ProgramDir()); }

void app::decideSettingsDir(const QString& programDir)
{
    decidedSettingsDir() = settingsDirFor(programDir);
}

QString SettingsDir()
{
    const QString& decided = decidedSettingsDir();
    return decided.isEmpty() ? ProgramDir() : decided;
}

QString SettingsFileName() { return SettingsDir() + QStringLiteral("Tessel.ini"); }
