#pragma once
// Test helpers for file operations on real file systems: files written and read by the bytes of
// their names, a folder's listing, a folder on a second file system (the RAM disk every Linux
// machine has), and small volumes of their own (a full tmpfs, an ext2 image) where the test may
// mount them.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testfiles {

// name's bytes as a path's last part (names that are not UTF-8 included).
QString nameOf(const QByteArray& bytes);
void writeFile(const QString& path, const QByteArray& data);
// The file's bytes; a null array when it cannot be read.
QByteArray readFile(const QString& path);
bool exists(const QString& path);
// The names in the folder, sorted, hidden ones included.
QStringList listing(const QString& folder);
// Deletes what the folder holds (names that are not UTF-8 included), the folder stays.
void emptyFolder(const QString& folder);
// bytes of a recognisable pattern, different for each seed.
QByteArray pattern(qsizetype size, int seed);

// Takes a file that was trashed from original back out of the user's trash (its file and its
// .trashinfo record): the file's bytes, or a null array when the trash holds no such file.
QByteArray takeFromUserTrash(const QString& original);

// A fresh folder on the RAM disk (/dev/shm), another file system than the temporary folder's;
// it goes with all it holds.
class RamFolder {
public:
    RamFolder();
    ~RamFolder();
    RamFolder(const RamFolder&) = delete;
    RamFolder& operator=(const RamFolder&) = delete;
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// A fresh temporary folder that goes with all it holds, whatever their names.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// A volume of its own mounted on a fresh folder while it lives: a tmpfs of the given size, or an
// ext2 image (which keeps its own trash). isMounted is false where the test may not mount.
class ScratchVolume {
public:
    enum Kind { Tmpfs, Ext2Image };
    ScratchVolume(Kind kind, int kilobytes);
    ~ScratchVolume();
    ScratchVolume(const ScratchVolume&) = delete;
    ScratchVolume& operator=(const ScratchVolume&) = delete;

    bool isMounted() const { return mounted_; }
    QString path() const { return dir_.path() + QStringLiteral("/volume"); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

}  // namespace testfiles
