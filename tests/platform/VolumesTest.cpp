#include "platform/Volumes.h"

#include <QDir>

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::VolumeKind;

platform::MountFacts fakeFacts()
{
    platform::MountFacts facts;
    facts.labels = {{"/dev/sda1", "SYSTEM"}, {"/dev/sdc1", "My Card"}};
    facts.resolveDevice = [](const QString& device) {
        return device == u"/dev/disk/by-uuid/1234" ? QStringLiteral("/dev/sda1") : device;
    };
    facts.isRemovable = [](const QString& majorMinor) { return majorMinor == u"8:33"; };
    facts.isDirectory = [](const QString& path) { return path != u"/etc/hosts"; };
    return facts;
}

const char* const SampleMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "24 28 0:6 / /dev rw,relatime - devtmpfs devtmpfs rw\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "28 1 8:1 / / rw,relatime shared:1 - ext4 /dev/disk/by-uuid/1234 rw\n"
    "29 28 8:2 / /home rw,relatime shared:2 - ext4 /dev/sda2 rw\n"
    "30 28 0:26 / /run rw - tmpfs tmpfs rw\n"
    "31 30 0:27 / /run/user/1000 rw - tmpfs tmpfs rw\n"
    "32 30 8:33 / /run/media/me/My\\040Card rw - vfat /dev/sdc1 rw\n"
    "33 28 8:17 / /media/usb rw - ext4 /dev/sdb1 rw\n"
    "34 28 0:40 / /mnt/nas rw - nfs4 server:/export/photos rw\n"
    "35 28 0:41 / /mnt/share rw - cifs //fileserver/Pictures rw\n"
    "36 28 11:0 / /mnt/cd rw - iso9660 /dev/sr0 ro\n"
    "37 28 0:42 / /tmp rw - tmpfs tmpfs rw\n"
    "38 28 0:43 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "39 28 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
    "40 28 8:2 /etc/hosts /etc/hosts rw - ext4 /dev/sda2 rw\n"
    "41 28 0:44 / /mnt/over rw - overlay overlay rw\n"
    "42 28 0:45 / /mnt/nas rw - fuse.sshfs me@host:/pics rw\n"
    "garbage line\n";

TEST(Volumes, ParseMountInfoKeepsBrowsableVolumesWithKindAndLabel)
{
    const auto list = platform::parseMountInfo(QString::fromUtf8(SampleMountInfo), fakeFacts());
    struct Expected {
        const char* mountPoint;
        VolumeKind kind;
        const char* label;
        const char* networkName;
    };
    const Expected expected[] = {
        {"/", VolumeKind::Fixed, "SYSTEM", ""},
        {"/home", VolumeKind::Fixed, "home", ""},
        {"/run/media/me/My Card", VolumeKind::Removable, "My Card", ""},
        {"/media/usb", VolumeKind::Removable, "usb", ""},
        {"/mnt/share", VolumeKind::Remote, "share", "//fileserver/Pictures"},
        {"/mnt/cd", VolumeKind::CdRom, "cd", ""},
        {"/tmp", VolumeKind::RamDisk, "tmp", ""},
        // Mounted over the NFS volume, so the one seen there.
        {"/mnt/nas", VolumeKind::Remote, "nas", "me@host:/pics"},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(expected[i].mountPoint);
        EXPECT_EQ(list[i].mountPoint, QString::fromUtf8(expected[i].mountPoint));
        EXPECT_EQ(list[i].kind, expected[i].kind);
        EXPECT_EQ(list[i].label, QString::fromUtf8(expected[i].label));
        EXPECT_EQ(list[i].networkName, QString::fromUtf8(expected[i].networkName));
    }
}

TEST(Volumes, RootIsKeptWhateverItsFileSystem)
{
    const auto list = platform::parseMountInfo(
        QStringLiteral("1 0 0:30 / / rw - overlay overlay rw\n"), fakeFacts());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].mountPoint, QStringLiteral("/"));
    EXPECT_EQ(list[0].label, QStringLiteral("overlay"));
}

TEST(Volumes, DrivePartIsTheLongestMountPointPrefix)
{
    const auto list = platform::parseMountInfo(QString::fromUtf8(SampleMountInfo), fakeFacts());
    EXPECT_EQ(platform::drivePart(QStringLiteral("/home/me/photos"), list),
              QStringLiteral("/home"));
    EXPECT_EQ(platform::drivePart(QStringLiteral("/home"), list), QStringLiteral("/home"));
    EXPECT_EQ(platform::drivePart(QStringLiteral("/homework"), list), QStringLiteral("/"));
    EXPECT_EQ(platform::drivePart(QStringLiteral("/mnt/nas/2024/"), list),
              QStringLiteral("/mnt/nas"));
    EXPECT_EQ(platform::drivePart(QStringLiteral("/"), list), QStringLiteral("/"));
    EXPECT_EQ(platform::drivePart(QStringLiteral("/home/me/../../tmp/x"), list),
              QStringLiteral("/tmp"));
}

TEST(Volumes, ThisMachineHasARootVolumeAndEveryVolumeIsAFolder)
{
    const auto list = platform::mountedVolumes();
    ASSERT_FALSE(list.empty());
    EXPECT_TRUE(
        std::any_of(list.begin(), list.end(), [](const auto& v) { return v.mountPoint == u"/"; }));
    for (const auto& volume : list) {
        SCOPED_TRACE(volume.mountPoint.toStdString());
        EXPECT_TRUE(QDir(volume.mountPoint).exists());
        EXPECT_FALSE(volume.label.isEmpty());
        EXPECT_EQ(volume.networkName.isEmpty(), volume.kind != VolumeKind::Remote);
    }
    EXPECT_FALSE(platform::drivePart(QDir::currentPath()).isEmpty());
}

}  // namespace
