#pragma once
// Files and folders whose names are bytes that need not be UTF-8, made and read with system calls
// on those bytes, so a test sets them up and checks them without the code it tests.

#include <QByteArray>
#include <QList>
#include <QString>

namespace bytenames {

// Names that are not UTF-8: Latin-1 "café" and a byte that never occurs in UTF-8.
inline const QByteArray Latin1Cafe = QByteArrayLiteral("caf\xe9");
inline const QByteArray NeverUtf8 = QByteArrayLiteral("\xff");

// The bytes of an ASCII path (a temporary folder).
QByteArray bytesOf(const QString& asciiPath);
// Each of these fails the running test when the system call does.
void writeFile(const QByteArray& path, const QByteArray& data);
QByteArray readFile(const QByteArray& path);
void makeFolder(const QByteArray& path);
void rename(const QByteArray& from, const QByteArray& to);
bool exists(const QByteArray& path);
// The names in folder but "." and "..", sorted by their bytes.
QList<QByteArray> entries(const QByteArray& folder);

}  // namespace bytenames
