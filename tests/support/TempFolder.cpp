/*
 * Gives tests a temporary folder they can fill, read and lock, and a guard that lowers the
 * thread's effective capabilities so that the lock holds for root too. The guard remembers the old
 * set and puts it back only if it changed it.
 */
#include "tests/support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// This runs before FDir is destroyed, which could not delete the entries of a read-only folder.
TempFolder::~TempFolder() { SetWritable(true); }

void TempFolder::Write(const QString& name, const QByteArray& data) const
{
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << name.toStdString();
    ASSERT_EQ(file.write(data), data.size());
}

QByteArray TempFolder::Read(const QString& name) const
{
    QFile file(Path(name));
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TempFolder::SetWritable(bool writable) const
{
    const auto owner = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                       (writable ? QFileDevice::WriteOwner : QFileDevice::Permissions());
    const auto others = QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                        QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(Path(), owner | others));
}

namespace {

// These capability numbers are all below 32, so their bits lie in the first of the two words that
// version 3 uses.
constexpr unsigned PermissionOverrides =
    (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);

bool GetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capget, &header, data) == 0;
}

bool SetCaps(__user_cap_data_struct (&data)[2])
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

ScopedPermissionChecks::ScopedPermissionChecks()
{
    __user_cap_data_struct data[2] = {};
    // Without these capabilities there is nothing to drop; FChanged stays false and the destructor
    // leaves the thread alone.
    if (!GetCaps(data) || (data[0].effective & PermissionOverrides) == 0)
        return;
    FSavedEffective[0] = data[0].effective;
    FSavedEffective[1] = data[1].effective;
    // The permitted set keeps the bits, which is what lets the destructor raise them again.
    data[0].effective &= ~PermissionOverrides;
    FChanged = SetCaps(data);
    EXPECT_TRUE(FChanged) << "could not drop the permission-override capabilities";
}

ScopedPermissionChecks::~ScopedPermissionChecks()
{
    __user_cap_data_struct data[2] = {};
    if (!FChanged || !GetCaps(data))
        return;
    data[0].effective = FSavedEffective[0];
    data[1].effective = FSavedEffective[1];
    EXPECT_TRUE(SetCaps(data));
}
