/*
 * Points the XDG variables at subfolders of one temporary folder. Each old value is recorded
 * before it is overwritten, with nullopt for a variable that was unset, so destruction can tell
 * unsetting from restoring an empty value.
 */
#include "tests/support/PrivateUserFolders.h"

#include <QDir>
#include <QFile>

PrivateUserFolders::PrivateUserFolders()
{
    const std::pair<const char*, QString> folders[] = {
        {"XDG_CONFIG_HOME", config()}, {"XDG_DATA_HOME", data()}, {"XDG_RUNTIME_DIR", runtime()}};
    for (const auto& [variable, folder] : folders) {
        saved_[variable] = qEnvironmentVariableIsSet(variable)
                               ? std::optional<QByteArray>(qgetenv(variable))
                               : std::nullopt;
        QDir().mkpath(folder);
        qputenv(variable, QFile::encodeName(folder));
    }
    // The XDG rules want a runtime folder that only its owner can enter.
    QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

PrivateUserFolders::~PrivateUserFolders()
{
    for (const auto& [variable, value] : saved_) {
        if (value)
            qputenv(variable.constData(), *value);
        else
            qunsetenv(variable.constData());
    }
}
