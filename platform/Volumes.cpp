/*
 * Turns the kernel's mount table into a list of volumes and answers path questions from that list.
 * Text from /proc/self/mountinfo is split into lines, each line is parsed and filtered, and what
 * remains gets a kind, a label and a case rule. Whatever the parser must ask of the machine goes
 * through a MountFacts, so the same parsing runs on given text and given answers. Path questions
 * pick the volume with the longest matching mount point. Nothing is cached: the calls that take no
 * volume list read the table again each time.
 */
#include "platform/Volumes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include "platform/FileNames.h"
#include "platform/FileStatus.h"

namespace platform {

namespace {

// Kernel interfaces, container layers and desktop plumbing: nothing a user browses as a volume.
const QSet<QString>& pseudoFileSystems()
{
    static const QSet<QString> names{
        "proc",        "sysfs",      "devtmpfs",     "devpts",     "cgroup",
        "cgroup2",     "securityfs", "debugfs",      "tracefs",    "pstore",
        "bpf",         "mqueue",     "hugetlbfs",    "configfs",   "fusectl",
        "binfmt_misc", "autofs",     "efivarfs",     "rpc_pipefs", "nsfs",
        "selinuxfs",   "overlay",    "squashfs",     "nfsd",       "fuse.gvfsd-fuse",
        "fuse.portal", "fuse.lxcfs", "fuse.snapfuse"};
    return names;
}

// Types are matched whole, so a FUSE mount counts as remote only when its subtype is listed:
// "fuse.sshfs" is, plain "fuse" is not.
const QSet<QString>& remoteFileSystems()
{
    static const QSet<QString> names{
        "nfs",           "nfs4",        "cifs",        "smb3",           "smbfs",
        "ncpfs",         "9p",          "virtiofs",    "ceph",           "glusterfs",
        "afs",           "coda",        "lustre",      "davfs",          "sshfs",
        "fuse.sshfs",    "fuse.rclone", "fuse.davfs2", "fuse.glusterfs", "fuse.s3fs",
        "fuse.curlftpfs"};
    return names;
}

// The added "/" keeps "/home2" from counting as under "/home". The root needs its own test, since
// "/" plus "/" would match no ordinary path.
bool isUnder(const QString& path, const QString& folder)
{
    return folder == u"/" || path == folder || path.startsWith(folder + u'/');
}

// Folders whose mounts belong to the system, not to the user; /run/media holds the user's own.
bool underSystemFolder(const QString& mountPoint)
{
    if (mountPoint.startsWith(u"/run/media/") || mountPoint == u"/run/media")
        return false;
    static const QString systemFolders[] = {"/proc", "/sys", "/dev", "/run"};
    return std::any_of(std::begin(systemFolders), std::end(systemFolders),
                       [&](const QString& top) { return isUnder(mountPoint, top); });
}

// mountinfo writes space, tab, newline and backslash as three-digit octal escapes; the bytes of
// a mount point that is not UTF-8 are kept.
QString decodeOctalEscapes(const QString& field)
{
    const QByteArray bytes = encodeFileName(field);
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Three more bytes must follow the backslash. "\040" gives 32, a space, and i then skips
        // the digits. "\777" would be 511, more than a byte holds, so it is copied as it stands.
        if (bytes[i] == '\\' && i + 3 < bytes.size()) {
            bool ok = false;
            const int code = bytes.mid(i + 1, 3).toInt(&ok, 8);
            if (ok && code < 256) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return decodeFileName(out);
}

// udev names a label link with "\xNN" for every byte that is not safe in a file name.
QString decodeHexEscapes(const QString& name)
{
    const QByteArray bytes = QFile::encodeName(name);
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Works on bytes because one letter may be spread over several escapes: "\xc3\xa9" becomes
        // two bytes that only together decode as UTF-8.
        if (bytes[i] == '\\' && i + 3 < bytes.size() && bytes[i + 1] == 'x') {
            bool ok = false;
            const int code = bytes.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(bytes[i]);
    }
    return QString::fromUtf8(out);
}

// "/media/user/CARD" gives "CARD"; "/" has no component and gives an empty string, which labelOf
// relies on.
QString lastComponent(const QString& path)
{
    return path.section(u'/', -1, -1, QString::SectionSkipEmpty);
}

// The order of the tests decides. The file system type comes before the device flag and the
// folder, so a disc in a removable drive is CdRom and a network share mounted below /media is
// Remote.
VolumeKind kindOf(const QString& fileSystem, const QString& mountPoint, bool removableDevice)
{
    if (remoteFileSystems().contains(fileSystem))
        return VolumeKind::Remote;
    if (fileSystem == u"iso9660" || fileSystem == u"udf")
        return VolumeKind::CdRom;
    if (fileSystem == u"tmpfs" || fileSystem == u"ramfs")
        return VolumeKind::RamDisk;
    if (removableDevice || mountPoint.startsWith(u"/media/") ||
        mountPoint.startsWith(u"/run/media/"))
        return VolumeKind::Removable;
    return VolumeKind::Fixed;
}

// Falls back from the disk label to the mount folder's name, then to the device's: an unlabelled
// "/dev/sda1" on "/" is called "sda1". The device must be in resolved form, as the keys of the
// label map are.
QString labelOf(const QString& device, const QString& mountPoint, const MountFacts& facts)
{
    const QString label = facts.labels.value(device);
    if (!label.isEmpty())
        return label;
    const QString folderName = lastComponent(mountPoint);
    return folderName.isEmpty() ? lastComponent(device) : folderName;
}

struct MountLine {
    QString majorMinor, mountPoint, fileSystem, source;
    QStringList options;  // the mount's own, then the file system's
};

// "36 35 98:0 /mnt1 /mnt/parent rw,noatime master:1 - ext3 /dev/root rw,errors=continue"
bool parseLine(const QString& line, MountLine& out)
{
    // A varying number of optional fields stands before the "-", so what follows is found relative
    // to it. In the example the separator is field 7, the type field 8 and the source field 9. At
    // least six fields must come before it, since fields 2, 4 and 5 are read by fixed position.
    const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
    const qsizetype separator = fields.indexOf(QStringLiteral("-"));
    if (fields.size() < 6 || separator < 6 || separator + 2 >= fields.size())
        return false;
    out.majorMinor = fields[2];
    out.mountPoint = decodeOctalEscapes(fields[4]);
    out.fileSystem = fields[separator + 1];
    out.source = decodeOctalEscapes(fields[separator + 2]);
    out.options = fields[5].split(u',');
    if (separator + 3 < fields.size())
        out.options += fields[separator + 3].split(u',');
    return true;
}

bool browsable(const MountLine& mount, const MountFacts& facts)
{
    // The root passes before the type is looked at; otherwise a root on overlay, as in a
    // container, would be dropped. The folder test comes last, so file systems already ruled out
    // are not touched.
    if (mount.mountPoint == u"/")
        return true;
    return !pseudoFileSystems().contains(mount.fileSystem) &&
           !underSystemFolder(mount.mountPoint) && facts.isDirectory(mount.mountPoint);
}

// The volume that holds path: the one with the longest mount point that is path or an ancestor.
const Volume* volumeOf(const QString& path, const std::vector<Volume>& volumes)
{
    // With "/" and "/home" mounted, "/home/ann" matches both and the longer "/home" wins. The
    // result points into the given vector and is valid only as long as that vector is unchanged;
    // it is null when nothing matches.
    const QString absolute = absolutePath(path);
    const Volume* best = nullptr;
    for (const Volume& volume : volumes) {
        if (isUnder(absolute, volume.mountPoint) &&
            (!best || volume.mountPoint.size() > best->mountPoint.size()))
            best = &volume;
    }
    return best;
}

std::vector<Volume> readMountTable(const MountFacts& facts)
{
    QFile mountInfo(QStringLiteral("/proc/self/mountinfo"));
    // An unreadable table gives an empty list, for which drivePart answers "/" and namesFoldCase
    // false.
    if (!mountInfo.open(QIODevice::ReadOnly))
        return {};
    return parseMountInfo(decodeFileName(mountInfo.readAll()), facts);
}

// A missing or unreadable flag file counts as not set.
bool readSysFlag(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(1) == "1";
}

}  // namespace

std::vector<Volume> parseMountInfo(const QString& text, const MountFacts& facts)
{
    std::vector<Volume> volumes;
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        MountLine mount;
        if (!parseLine(line, mount) || !browsable(mount, facts))
            continue;
        // A later mount on the same point hides the earlier one.
        std::erase_if(volumes, [&](const Volume& v) { return v.mountPoint == mount.mountPoint; });
        Volume volume;
        volume.mountPoint = mount.mountPoint;
        volume.source = mount.source;
        volume.fileSystem = mount.fileSystem;
        volume.kind =
            kindOf(mount.fileSystem, mount.mountPoint, facts.isRemovable(mount.majorMinor));
        if (volume.kind == VolumeKind::Remote)
            volume.networkName = mount.source;
        volume.foldsCase = namesFoldCase(mount.fileSystem, mount.options);
        // Labels are keyed by canonical device path, so a source such as "/dev/disk/by-uuid/..."
        // must be resolved before the lookup. Sources that are not paths, such as "tmpfs", are
        // used as they are.
        const QString device =
            mount.source.startsWith(u'/') ? facts.resolveDevice(mount.source) : mount.source;
        volume.label = labelOf(device, mount.mountPoint, facts);
        volumes.push_back(std::move(volume));
    }
    return volumes;
}

// Options are compared as whole list entries, which is why parseLine splits them at the commas.
bool namesFoldCase(const QString& fileSystem, const QStringList& options)
{
    if (fileSystem == u"vfat" || fileSystem == u"msdos" || fileSystem == u"exfat")
        return true;
    if (fileSystem == u"ntfs")
        return !options.contains(QStringLiteral("case_sensitive"));
    if (fileSystem == u"ntfs3" || fileSystem == u"cifs" || fileSystem == u"smb3")
        return options.contains(QStringLiteral("nocase"));
    if (fileSystem == u"iso9660")
        return options.contains(QStringLiteral("norock"));
    return false;
}

LabelMap diskLabels()
{
    LabelMap labels;
    // The links lead to block devices, which Qt lists only with QDir::System; QDir::Files alone
    // would leave them out.
    QDirIterator links(QStringLiteral("/dev/disk/by-label"), QDir::System | QDir::Files);
    while (links.hasNext()) {
        const QFileInfo link(links.next());
        labels.insert(link.canonicalFilePath(), decodeHexEscapes(link.fileName()));
    }
    return labels;
}

MountFacts systemFacts()
{
    MountFacts facts;
    // Labels are read once, here; the three functions ask the system at the time they are called.
    facts.labels = diskLabels();
    facts.resolveDevice = [](const QString& device) {
        const QString resolved = QFileInfo(device).canonicalFilePath();
        // canonicalFilePath is empty for a path that does not exist; the name as mounted is then
        // kept.
        return resolved.isEmpty() ? device : resolved;
    };
    // A partition's flag sits on its disk, one folder up.
    facts.isRemovable = [](const QString& majorMinor) {
        const QString node = QStringLiteral("/sys/dev/block/") + majorMinor;
        // A whole disk has the flag in its own folder. For a partition such as "8:17" the ".." is
        // taken from the folder the link leads to, which is the disk's. The check for "partition"
        // keeps a whole disk from looking at an unrelated parent.
        return readSysFlag(node + QStringLiteral("/removable")) ||
               (QFile::exists(node + QStringLiteral("/partition")) &&
                readSysFlag(node + QStringLiteral("/../removable")));
    };
    facts.isDirectory = [](const QString& path) { return isDirectory(path); };
    return facts;
}

std::vector<Volume> mountedVolumes() { return readMountTable(systemFacts()); }

QString drivePart(const QString& path, const std::vector<Volume>& volumes)
{
    const Volume* volume = volumeOf(path, volumes);
    return volume ? volume->mountPoint : QStringLiteral("/");
}

// Reads the whole mount table, labels included; for many paths, take mountedVolumes() once and
// pass it to the other overload.
QString drivePart(const QString& path) { return drivePart(path, mountedVolumes()); }

bool namesFoldCase(const QString& folder, const std::vector<Volume>& volumes)
{
    const Volume* volume = volumeOf(folder, volumes);
    return volume && volume->foldsCase;
}

bool namesFoldCase(const QString& folder)
{
    // Asked at every rescan of a folder: the mount table without labels or device flags.
    MountFacts facts;
    // parseMountInfo calls all three functions, and an empty std::function would throw, so each
    // needs an answer. The fixed ones affect only kind and label, which are not used here;
    // isDirectory must be real because it decides which volumes are listed.
    facts.resolveDevice = [](const QString& device) { return device; };
    facts.isRemovable = [](const QString&) { return false; };
    facts.isDirectory = [](const QString& path) { return isDirectory(path); };
    return namesFoldCase(folder, readMountTable(facts));
}

}  // namespace platform
