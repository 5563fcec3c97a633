#pragma once
// Our own properties window of a file, for desktops whose file manager offers none: what the
// file system says about the file (name, folder, type, size, dates, owner, permissions) and,
// for a picture the program reads, its size and colours from its file information. Like a file
// manager's sheet it does not block the program and keeps no hold on the file.

#include <QDateTime>
#include <QDialog>
#include <QIcon>
#include <QString>

#include <optional>

namespace files {

// The facts the window shows, read once when it opens.
struct FileFacts {
    QString name;    // as a person reads it
    QString folder;  // as a person reads it
    QString typeName;
    QIcon icon;
    qint64 size = 0;
    QDateTime modified;
    QDateTime accessed;
    QDateTime changed;  // of the file's status: owner, permissions, links
    QDateTime created;  // invalid where the file system keeps no birth time
    QString owner;
    QString group;
    unsigned permissions = 0;  // the mode's permission bits, 07777
    // For a picture the program reads: "640x480", "256 colors", "PNG".
    QString pictureSize;
    QString colors;
    QString formatName;
};

// The facts of the file (a full path, kept bytes and all); none when the file system cannot
// describe it.
std::optional<FileFacts> readFileFacts(const QString& fileName);

// "rwxr-x---" of the permission bits, with the set-id and sticky bits as ls shows them.
QString permissionText(unsigned permissions);

class PropertiesDialog : public QDialog {
    Q_OBJECT

public:
    explicit PropertiesDialog(const FileFacts& facts, QWidget* parent = nullptr);
};

}  // namespace files
