/*
 * Saves three environment variables, points PATH at a temporary folder and, when given a status,
 * writes a shell script named xdg-open there. The script leaves its first argument in a file
 * beside it, which askedAddress reads back. Destruction puts the variables back as they were.
 */
#include "tests/support/OpenerStandIn.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

void restore(const char* name, const QByteArray& value)
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

QByteArray saved(const char* name)
{
    // An unset variable is kept as a null array, so restore unsets it again instead of setting it
    // to an empty text.
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
}

}  // namespace

OpenerStandIn::OpenerStandIn(std::optional<int> status, double seconds)
    : savedPath_(saved("PATH")),
      savedBrowser_(saved("BROWSER")),
      savedDefaultBrowser_(saved("DEFAULT_BROWSER"))
{
    EXPECT_TRUE(bin_.isValid());
    qputenv("PATH", QFile::encodeName(bin_.path()));
    qunsetenv("BROWSER");
    qunsetenv("DEFAULT_BROWSER");
    if (!status)
        return;
    QFile script(bin_.filePath(QStringLiteral("xdg-open")));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    // sleep needs its full path because PATH now holds only this folder. The address is written
    // after the delay, so reading it earlier gives an empty array.
    script.write(QStringLiteral("#!/bin/sh\n/bin/sleep %1\nprintf '%s' \"$1\" > '%2'\nexit %3\n")
                     .arg(seconds)
                     .arg(askedFile())
                     .arg(*status)
                     .toUtf8());
    script.close();
    EXPECT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

OpenerStandIn::~OpenerStandIn()
{
    restore("PATH", savedPath_);
    restore("BROWSER", savedBrowser_);
    restore("DEFAULT_BROWSER", savedDefaultBrowser_);
}

QString OpenerStandIn::askedFile() const { return bin_.filePath(QStringLiteral("asked")); }

QByteArray OpenerStandIn::askedAddress() const
{
    QFile file(askedFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
