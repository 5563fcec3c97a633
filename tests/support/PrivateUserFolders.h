#pragma once
// While it lives, the process has folders of its own for the user's configuration, data and
// runtime files (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_RUNTIME_DIR, the last with mode 0700), so
// file classes, desktop entries, mimeapps.list and DDE sockets go there; the variables are put
// back afterwards.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <optional>

class PrivateUserFolders {
public:
    PrivateUserFolders();
    ~PrivateUserFolders();
    PrivateUserFolders(const PrivateUserFolders&) = delete;
    PrivateUserFolders& operator=(const PrivateUserFolders&) = delete;

    // The folder that holds the three.
    QString root() const { return root_.path(); }
    QString config() const { return root_.filePath(QStringLiteral("config")); }
    QString data() const { return root_.filePath(QStringLiteral("data")); }
    QString runtime() const { return root_.filePath(QStringLiteral("runtime")); }
    QString mimeAppsList() const { return config() + QStringLiteral("/mimeapps.list"); }

private:
    QTemporaryDir root_;
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};
