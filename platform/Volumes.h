#pragma once
// Mounted volumes, read from /proc/self/mountinfo, with their kind and label. A volume stands
// where a drive letter stood: its mount point is its name, and the "drive part" of a path is the
// mount point of the volume that holds it.

#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

enum class VolumeKind { vkRemovable, vkFixed, vkRemote, vkCdRom, vkRamDisk };

struct Volume {
    QString MountPoint;  // "/", "/home", "/media/user/CARD"
    QString Source;      // what is mounted: "/dev/sda1", "server:/export", "tmpfs"
    QString FileSystem;  // "ext4", "nfs4", "iso9660"
    VolumeKind Kind = VolumeKind::vkFixed;
    QString Label;        // the file system's label, else a name made from mount point or device
    QString NetworkName;  // remote volumes: the mount source ("//server/share", "host:/export")
};

// Device path (as resolved by the system, "/dev/sdb1") to file system label.
using LabelMap = QHash<QString, QString>;

// The volumes a user browses, in mount order. Kernel and container plumbing (proc, sysfs,
// cgroups, devpts, mqueue, debugfs, overlay and squashfs images...) and everything mounted below
// /proc, /sys, /dev and /run (except /run/media) is left out; "/" is always listed. Where
// several file systems are stacked on one mount point, the last one mounted is the one seen.
std::vector<Volume> MountedVolumes();

// What ParseMountInfo asks the system about; SystemFacts() answers from this machine.
struct MountFacts {
    LabelMap Labels;                                       // device path -> label
    std::function<QString(const QString&)> ResolveDevice;  // "/dev/disk/by-uuid/..." -> "/dev/sda1"
    std::function<bool(const QString&)> IsRemovable;       // sysfs flag of "major:minor"
    std::function<bool(const QString&)> IsDirectory;       // mount point is a folder (not a file)
};
MountFacts SystemFacts();

// The volumes described by the text of a mountinfo file, by the rules of MountedVolumes.
std::vector<Volume> ParseMountInfo(const QString& text, const MountFacts& facts);

// Labels from the links in /dev/disk/by-label ("\x20" escapes decoded); empty when there are none.
LabelMap DiskLabels();

// The mount point of the volume that holds path (the longest mount point that is path or one of
// its ancestors; "/" when none is). path is taken as absolute.
QString DrivePart(const QString& path);
// The same against a given list.
QString DrivePart(const QString& path, const std::vector<Volume>& volumes);

}  // namespace platform
