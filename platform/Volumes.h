#pragma once
// Mounted volumes, read from /proc/self/mountinfo, with their kind and label. A volume stands
// where a drive letter stood: its mount point is its name, and the "drive part" of a path is the
// mount point of the volume that holds it.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace platform {

enum class VolumeKind { Removable, Fixed, Remote, CdRom, RamDisk };

struct Volume {
    QString mountPoint;  // "/", "/home", "/media/user/CARD"
    QString source;      // what is mounted: "/dev/sda1", "server:/export", "tmpfs"
    QString fileSystem;  // "ext4", "nfs4", "iso9660"
    VolumeKind kind = VolumeKind::Fixed;
    QString label;        // the file system's label, else a name made from mount point or device
    QString networkName;  // remote volumes: the mount source ("//server/share", "host:/export")
    // Names on it compare without regard to letter case, as its file system and mount options
    // say (see namesFoldCase); only there are all-capital names an artefact worth capitalising.
    bool foldsCase = false;
};

// Device path (as resolved by the system, "/dev/sdb1") to file system label.
using LabelMap = QHash<QString, QString>;

// The volumes a user browses, in mount order. Kernel and container plumbing (proc, sysfs,
// cgroups, devpts, mqueue, debugfs, overlay and squashfs images...) and everything mounted below
// /proc, /sys, /dev and /run (except /run/media) is left out; "/" is always listed. Where
// several file systems are stacked on one mount point, the last one mounted is the one seen.
std::vector<Volume> mountedVolumes();

// What parseMountInfo asks the system about; systemFacts() answers from this machine.
struct MountFacts {
    LabelMap labels;                                       // device path -> label
    std::function<QString(const QString&)> resolveDevice;  // "/dev/disk/by-uuid/..." -> "/dev/sda1"
    std::function<bool(const QString&)> isRemovable;       // sysfs flag of "major:minor"
    std::function<bool(const QString&)> isDirectory;       // mount point is a folder (not a file)
};
MountFacts systemFacts();

// The volumes described by the text of a mountinfo file (decodeFileName of its bytes), by the
// rules of mountedVolumes.
std::vector<Volume> parseMountInfo(const QString& text, const MountFacts& facts);

// Whether a file system of that type, mounted with those options (the mount's own and the file
// system's, as mountinfo lists them), compares names without regard to letter case. Counted:
// vfat, msdos and exfat always; ntfs (the old kernel driver) unless mounted "case_sensitive";
// ntfs3 and SMB shares (cifs, smb3) mounted "nocase"; iso9660 read without Rock Ridge
// ("norock", shown for Joliet discs too). Anything else keeps names exactly, including FUSE
// mounts, whose type does not tell which file system they serve.
bool namesFoldCase(const QString& fileSystem, const QStringList& options);

// Labels from the links in /dev/disk/by-label ("\x20" escapes decoded); empty when there are none.
LabelMap diskLabels();

// The mount point of the volume that holds path (the longest mount point that is path or one of
// its ancestors; "/" when none is). path is taken as absolute.
QString drivePart(const QString& path);
// The same against a given list.
QString drivePart(const QString& path, const std::vector<Volume>& volumes);

// Whether the names inside folder fold case: foldsCase of the volume that holds it, from the
// mount table as it is now.
bool namesFoldCase(const QString& folder);
// The same against a given list.
bool namesFoldCase(const QString& folder, const std::vector<Volume>& volumes);

}  // namespace platform
