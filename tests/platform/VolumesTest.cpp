/*
 * Feeds hand-written mount tables to platform::parseMountInfo and checks which volumes come out,
 * with their kind, label, network name and letter case rule. The resulting list is then handed to
 * drivePart and namesFoldCase, which find the volume a path lies on. fakeFacts() stands in for
 * what would otherwise be asked of the machine, so the sample tables do not depend on the host's
 * devices. Only the last test reads the real mounts, and it checks rules rather than fixed values.
 */
#include "platform/Volumes.h"

#include <QDir>

#include "platform/FileNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::VolumeKind;

// Answers what the mount table does not say. Labels are keyed by the resolved device: the root
// line names /dev/disk/by-uuid/1234, which resolves to /dev/sda1, which is labelled SYSTEM.
platform::MountFacts fakeFacts()
{
    platform::MountFacts facts;
    facts.labels = {{"/dev/sda1", "SYSTEM"}, {"/dev/sdc1", "My Card"}};
    facts.resolveDevice = [](const QString& device) {
        return device == u"/dev/disk/by-uuid/1234" ? QStringLiteral("/dev/sda1") : device;
    };
    // Only device 8:33 is called removable. /media/usb is 8:17 and is still expected as Removable,
    // so its kind has to come from something else than this answer.
    facts.isRemovable = [](const QString& majorMinor) { return majorMinor == u"8:33"; };
    // Makes /etc/hosts a mount on a single file, which must not be listed as a volume.
    facts.isDirectory = [](const QString& path) { return path != u"/etc/hosts"; };
    return facts;
}

// The fields after the lone dash are file system type, source and its options. Optional fields
// such as shared:1 may stand before the dash, so it is not at a fixed position. A space in a mount
// point is written as the octal escape \040.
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
    // Follows the order of the table. /mnt/nas comes last because its later line replaces the NFS
    // one. /tmp is kept while /run and /dev/shm, also tmpfs, are dropped, so type alone does not
    // decide. Without a known label the last part of the mount point serves, as home does for
    // /home.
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
    // The loop indexes both lists together, so a different length has to stop the test here.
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
    // The sample table's overlay on /mnt/over is dropped, but the same type on / must stay. The
    // root path has no last part to serve as a label, so overlay, found in the table as type and
    // source, is used.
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
    // The prefix has to end at a path separator: /homework starts with the letters of /home but
    // lies on the root volume.
    EXPECT_EQ(platform::drivePart(QStringLiteral("/homework"), list), QStringLiteral("/"));
    EXPECT_EQ(platform::drivePart(QStringLiteral("/mnt/nas/2024/"), list),
              QStringLiteral("/mnt/nas"));
    EXPECT_EQ(platform::drivePart(QStringLiteral("/"), list), QStringLiteral("/"));
    // The dots are resolved before the search: /home/me/../../tmp/x is /tmp/x, so /home must not
    // win.
    EXPECT_EQ(platform::drivePart(QStringLiteral("/home/me/../../tmp/x"), list),
              QStringLiteral("/tmp"));
}

// What the file system type and the mount options say about letter case, and where that holds.
TEST(Volumes, FileSystemsThatFoldCaseAreToldByTypeAndMountOptions)
{
    // Lines differing in one option show what decides: ntfs3 folds case only with nocase, ntfs
    // folds unless case_sensitive is given, and of two iso9660 discs with check=s the one with
    // norock folds while the one with nojoliet does not.
    const char* const mountInfo =
        "1 0 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
        "2 1 8:33 / /media/card rw,nosuid - vfat /dev/sdc1 rw,fmask=0022,shortname=mixed\n"
        "3 1 8:34 / /media/stick rw - exfat /dev/sdc2 rw,iocharset=utf8\n"
        "4 1 8:35 / /mnt/win rw - ntfs3 /dev/sdd1 rw,uid=1000,nocase\n"
        "5 1 8:36 / /mnt/win2 rw - ntfs3 /dev/sdd2 rw,uid=1000\n"
        "6 1 8:37 / /mnt/old rw - ntfs /dev/sdd3 ro\n"
        "7 1 8:38 / /mnt/oldcs rw - ntfs /dev/sdd4 ro,case_sensitive\n"
        "8 1 11:0 / /mnt/joliet ro - iso9660 /dev/sr0 ro,norock,check=s,map=n\n"
        "9 1 11:1 / /mnt/rock ro - iso9660 /dev/sr1 ro,nojoliet,check=s,map=n\n"
        "10 1 0:50 / /mnt/share rw - cifs //server/Pictures rw,nocase,vers=3.0\n"
        "11 1 0:51 / /mnt/nas rw - nfs4 server:/export rw\n"
        "12 1 0:52 / /mnt/fuse rw - fuseblk /dev/sde1 rw,user_id=0\n"
        "13 1 8:39 / /mnt/caf\\351 rw - vfat /dev/sdf1 rw\n";
    const auto list = platform::parseMountInfo(QString::fromUtf8(mountInfo), fakeFacts());
    ASSERT_EQ(list.size(), 13u);
    // One entry for each line of the table, in the same order; a line added above needs its entry
    // here.
    const bool folds[] = {false, true,  true, true,  false, true, false,
                          true,  false, true, false, false, true};
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE(list[i].mountPoint.toStdString());
        EXPECT_EQ(list[i].foldsCase, folds[i]);
    }
    // A mount point that is not UTF-8 keeps its bytes.
    EXPECT_EQ(platform::encodeFileName(list[12].mountPoint), QByteArray("/mnt/caf\xe9"));

    EXPECT_TRUE(platform::namesFoldCase(QStringLiteral("/media/card/DCIM"), list));
    EXPECT_TRUE(platform::namesFoldCase(QStringLiteral("/media/card"), list));
    // As with drivePart, /media/cardboard is not below /media/card, so it falls to the ext4 root,
    // as does /media itself.
    EXPECT_FALSE(platform::namesFoldCase(QStringLiteral("/media/cardboard"), list));
    EXPECT_FALSE(platform::namesFoldCase(QStringLiteral("/media"), list));
    EXPECT_TRUE(platform::namesFoldCase(platform::decodeFileName("/mnt/caf\xe9/x"), list));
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
        // A network name is present exactly when the volume is remote.
        EXPECT_EQ(volume.networkName.isEmpty(), volume.kind != VolumeKind::Remote);
    }
    EXPECT_FALSE(platform::drivePart(QDir::currentPath()).isEmpty());
    // The folders of a test run lie on volumes that keep letter case.
    EXPECT_FALSE(platform::namesFoldCase(QDir::tempPath()));
}

}  // namespace
