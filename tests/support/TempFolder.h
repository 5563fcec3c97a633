#pragma once
// Test helpers: a fresh folder per test, and permission checks that bite even for root.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempFolder {
public:
    TempFolder() = default;
    // Writable again, so the folder can be removed.
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    QString Path() const { return FDir.path(); }
    QString Path(const QString& name) const { return FDir.filePath(name); }
    void Write(const QString& name, const QByteArray& data) const;
    QByteArray Read(const QString& name) const;
    // chmod 0555 (false) or 0755 (true) on the folder.
    void SetWritable(bool writable) const;

private:
    QTemporaryDir FDir;
};

// While it lives, the calling thread runs without the capabilities that let root ignore file
// permissions (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER), so a read-only folder is
// read-only for the code under test. Capabilities are per thread, so nothing else is affected.
class ScopedPermissionChecks {
public:
    ScopedPermissionChecks();
    ~ScopedPermissionChecks();
    ScopedPermissionChecks(const ScopedPermissionChecks&) = delete;
    ScopedPermissionChecks& operator=(const ScopedPermissionChecks&) = delete;

private:
    unsigned FSavedEffective[2] = {0, 0};
    bool FChanged = false;
};
