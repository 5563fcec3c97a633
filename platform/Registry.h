#pragma once
// The user's file classes, in the shape of the system registry's class root: a tree of keys named
// by paths with "\" between the names ("jpegfile\Shell\Open\Command"), each with a default value,
// a string. Key names compare without regard to letter case and keep the case they were made
// with; values are kept exactly.
//
// The keys live in one file in the user's config folder. An object reads the file once; changes
// are made to the object and put on disk together by save(), in one atomic replacement, so
// whoever reads the file finds the old keys or the new ones, whole. A store whose file cannot be
// written (a folder without write permission, a file that is not wholly understood and would lose
// what it holds) refuses every change.

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace platform {

class Registry {
public:
    // <user's config folder>/Tessella/FileClasses; empty when the user has no config folder.
    static QString userFileName();

    explicit Registry(const QString& fileName = userFileName());

    const QString& fileName() const { return fileName_; }
    // Whether changes can be made (and saved).
    bool isWritable() const { return writable_; }

    bool keyExists(const QString& key) const;
    // Opens the key, making it and the keys above it when missing: false when it is missing and
    // cannot be made.
    bool createKey(const QString& key);
    // The key's default value; nothing when the key does not exist, empty when it has no value.
    std::optional<QString> defaultValue(const QString& key) const;
    // False when the key does not exist or the store cannot be written.
    bool setDefaultValue(const QString& key, const QString& value);
    // The names of the keys right below key ("" for the top), in the order they were made.
    QStringList subkeys(const QString& key) const;

    // Puts the changes on disk; true when there were none or they were written.
    bool save();

private:
    struct Key {
        QString name;  // the whole path, as made
        std::optional<QString> value;
        quint64 made = 0;
    };

    static QString folded(const QString& key);
    bool parse(const QByteArray& data);
    QByteArray serialize() const;
    void addKey(const QString& key, std::optional<QString> value);

    QString fileName_;
    std::map<QString, Key> keys_;  // by folded path
    quint64 made_ = 0;
    bool writable_ = false;
    bool changed_ = false;
};

}  // namespace platform
