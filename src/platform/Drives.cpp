/*
 * Turns the kernel's mount table into the list of drives a user would recognise. parseMountInfo
 * does the deciding from text and device lists alone: it drops hidden mounts, filters out what is
 * no user volume, keeps one mount per file system, then classifies and sorts. RealDrives gathers
 * those inputs from /proc, /dev and /sys, and afterwards fills in readiness and labels, which need
 * the live system. An entry with an empty mountPoint is an optical drive with nothing mounted, and
 * both halves rely on that.
 */
#include "platform/Drives.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace vedral {

namespace {

// Matched against the type field exactly, so a FUSE file system needs its full "fuse." name here.
// A listed type is kept even though its source is no /dev path, and it decides DriveNetwork later.
const QSet<QString>& networkTypes()
{
    static const QSet<QString> t{
        QStringLiteral("nfs"),
        QStringLiteral("nfs4"),
        QStringLiteral("cifs"),
        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),
        QStringLiteral("fuse.sshfs"),
        QStringLiteral("sshfs"),
        QStringLiteral("davfs"),
        QStringLiteral("fuse.davfs2"),
        QStringLiteral("9p"),
        QStringLiteral("afs"),
        QStringLiteral("ceph"),
        QStringLiteral("fuse.ceph"),
        QStringLiteral("glusterfs"),
        QStringLiteral("fuse.glusterfs"),
        QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("ncpfs"),
        QStringLiteral("coda"),
    };
    return t;
}

// Kinds that never hold the user's files, even when their source looks like a device.
const QSet<QString>& pseudoTypes()
{
    static const QSet<QString> t{
        QStringLiteral("proc"),      QStringLiteral("sysfs"),       QStringLiteral("tmpfs"),
        QStringLiteral("devtmpfs"),  QStringLiteral("devpts"),      QStringLiteral("ramfs"),
        QStringLiteral("overlay"),   QStringLiteral("squashfs"),    QStringLiteral("autofs"),
        QStringLiteral("cgroup"),    QStringLiteral("cgroup2"),     QStringLiteral("securityfs"),
        QStringLiteral("debugfs"),   QStringLiteral("tracefs"),     QStringLiteral("pstore"),
        QStringLiteral("bpf"),       QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),
        QStringLiteral("configfs"),  QStringLiteral("fusectl"),     QStringLiteral("binfmt_misc"),
        QStringLiteral("efivarfs"),  QStringLiteral("nsfs"),        QStringLiteral("rpc_pipefs"),
        QStringLiteral("selinuxfs"), QStringLiteral("fuse.portal"), QStringLiteral("fuse.snapfuse"),
    };
    return t;
}

// mountinfo writes blanks, tabs, newlines and backslashes as \ooo.
QString unescapeField(const QByteArray& f)
{
    QByteArray out;
    out.reserve(f.size());
    for (qsizetype i = 0; i < f.size(); ++i) {
        // Needs three more bytes after the backslash; a shorter or non-octal sequence is copied as
        // it stands. The first digit stops at 3 because \377 is 255, the largest byte.
        if (f[i] == '\\' && i + 3 < f.size()) {
            const char a = f[i + 1], b = f[i + 2], c = f[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                // "\040" gives 0, 4 and 0, so 4 << 3 = 32, a blank: "/mnt/My\040Disk" becomes
                // "/mnt/My Disk".
                out += char(((a - '0') << 6) | ((b - '0') << 3) | (c - '0'));
                i += 3;
                continue;
            }
        }
        out += f[i];
    }
    // Decoded only after all bytes are restored, as one character of a name may span several
    // bytes.
    return QFile::decodeName(out);
}

struct MountLine {
    QString devId; // major:minor
    QString root;
    QString mountPoint;
    QString fsType;
    QString source;
    int order = 0;
};

QList<MountLine> splitMountInfo(const QByteArray& text)
{
    QList<MountLine> lines;
    int order = 0;
    for (const QByteArray& raw : text.split('\n')) {
        const QList<QByteArray> f = raw.simplified().split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const qsizetype dash = f.indexOf(QByteArray("-"), 6);
        // The number of optional fields varies, so the type is found from the "-" separator,
        // searched for after the six fixed fields. A separator at 6 or later also guarantees that
        // f[2] to f[4] exist; a line without one, such as the empty last line, is skipped.
        if (dash < 0 || dash + 1 >= f.size())
            continue;
        MountLine m;
        m.devId = QString::fromLatin1(f[2]);
        m.root = unescapeField(f[3]);
        m.mountPoint = unescapeField(f[4]);
        m.fsType = QString::fromLatin1(f[dash + 1]);
        m.source = dash + 2 < f.size() ? unescapeField(f[dash + 2]) : QString();
        // Keeps the position in the table, since the hash that the lines go into later has no
        // order of its own.
        m.order = order++;
        if (m.mountPoint.startsWith(QLatin1Char('/')))
            lines.append(m);
    }
    return lines;
}

// The added slash keeps "/device" from counting as a folder under "/dev". top must come without a
// slash at its end.
bool under(const QString& path, const QString& top) { return path == top || path.startsWith(top + QLatin1Char('/')); }

QCollator& mountCollator()
{
    // Built once and shared. The fixed locale keeps the drive order the same whatever language the
    // user has set.
    static QCollator c = [] {
        QCollator k(QLocale(QLocale::English, QLocale::UnitedStates));
        k.setNumericMode(true);
        k.setCaseSensitivity(Qt::CaseInsensitive);
        return k;
    }();
    return c;
}

bool naturalLess(const QString& a, const QString& b)
{
    const int c = mountCollator().compare(a, b);
    // The collator takes names that differ only in case as equal; the plain comparison then
    // decides, so different paths never tie and the sorted order is repeatable.
    return c != 0 ? c < 0 : a < b;
}

} // namespace

QList<DriveInfo> parseMountInfo(const QByteArray& mountinfo, const QStringList& opticalDevices,
                                const QStringList& removableDevices,
                                const std::function<bool(const QString&)>& isFolder)
{
    // A later mount on the same point hides the earlier one.
    QHash<QString, MountLine> top;
    // Relies on splitMountInfo keeping the table's order, as insert replaces the earlier value.
    // Hiding is settled before any filtering: a tmpfs mounted over a disk's mount point removes
    // the disk here and is itself dropped below.
    for (const MountLine& m : splitMountInfo(mountinfo))
        top.insert(m.mountPoint, m);

    auto isOptical = [&](const MountLine& m) {
        return m.fsType == QLatin1String("iso9660") || m.fsType == QLatin1String("udf") ||
               m.source.startsWith(QLatin1String("/dev/sr")) || opticalDevices.contains(m.source);
    };

    // Made even when the table is empty or has no "/" line, so the result always holds at least
    // this entry; device and fsType then stay empty.
    DriveInfo root;
    root.mountPoint = QStringLiteral("/");
    root.type = DriveFixed;
    QString rootDevId;
    if (auto it = top.constFind(QStringLiteral("/")); it != top.cend()) {
        root.device = it->source;
        root.fsType = it->fsType;
        rootDevId = it->devId;
    }

    QList<MountLine> kept;
    for (const MountLine& m : std::as_const(top)) {
        if (m.mountPoint == QLatin1String("/"))
            continue;
        // Tested before the source, because a pseudo type or a mount under these folders is to be
        // left out even when its source starts with "/dev/".
        if (pseudoTypes().contains(m.fsType) || under(m.mountPoint, QStringLiteral("/proc")) ||
            under(m.mountPoint, QStringLiteral("/sys")) || under(m.mountPoint, QStringLiteral("/dev")) ||
            under(m.mountPoint, QStringLiteral("/snap")))
            continue;
        const bool network = networkTypes().contains(m.fsType);
        const bool block = m.source.startsWith(QLatin1String("/dev/"));
        // The source decides for local disks, whatever the type: a "fuseblk" mount of /dev/sdb1
        // passes as a block device.
        if (!network && !block && !isOptical(m))
            continue;
        // Comes last so that only mounts that passed the other tests are looked up on disk.
        // Without a callback every one of them is kept.
        if (isFolder && !isFolder(m.mountPoint))
            continue;
        kept.append(m);
    }

    // One entry per file system: the whole of it (shortest root) wins over bind mounts of its folders; the
    // root drive's own file system is already listed as "/".
    std::sort(kept.begin(), kept.end(), [](const MountLine& a, const MountLine& b) {
        // A disk mounted whole at /mnt/disk has root "/", and a bind mount of its folder at
        // /srv/pics has root "/pics": 1 against 5 characters, so the whole disk comes first and
        // the loop below skips the other. Equal roots go to the shorter mount point, then to the
        // earlier line.
        if (a.root.size() != b.root.size())
            return a.root.size() < b.root.size();
        if (a.mountPoint.size() != b.mountPoint.size())
            return a.mountPoint.size() < b.mountPoint.size();
        return a.order < b.order;
    });
    QSet<QString> seen;
    if (!rootDevId.isEmpty())
        seen.insert(rootDevId);
    QList<DriveInfo> volumes;
    QSet<QString> mountedDevices;
    for (const MountLine& m : std::as_const(kept)) {
        // Recorded before the duplicate test, so a disc whose mount is skipped as a repeat still
        // counts as mounted and is not listed again as an empty drive.
        mountedDevices.insert(m.source);
        if (seen.contains(m.devId))
            continue;
        seen.insert(m.devId);
        DriveInfo d;
        d.mountPoint = m.mountPoint;
        d.device = m.source;
        d.fsType = m.fsType;
        // The first match wins. An iso9660 image on a loop device is DriveCDRom by its type alone,
        // and so is a removable stick holding one, because the optical test comes before the
        // removable one.
        if (networkTypes().contains(m.fsType))
            d.type = DriveNetwork;
        else if (isOptical(m))
            d.type = DriveCDRom;
        else if (removableDevices.contains(m.source))
            d.type = DriveRemovable;
        else if (m.source.startsWith(QLatin1String("/dev/ram")) || m.source.startsWith(QLatin1String("/dev/zram")))
            d.type = DriveRamDisk;
        else
            d.type = DriveFixed;
        volumes.append(d);
    }
    // Numbers inside names compare by value, so /media/disk2 comes before /media/disk10.
    std::sort(volumes.begin(), volumes.end(),
              [](const DriveInfo& a, const DriveInfo& b) { return naturalLess(a.mountPoint, b.mountPoint); });

    QStringList empty;
    // The root device is checked on its own, because "/" never enters mountedDevices: a system
    // running from a disc must not show that drive as empty too.
    for (const QString& dev : opticalDevices)
        if (!mountedDevices.contains(dev) && dev != root.device && !empty.contains(dev))
            empty.append(dev);
    std::sort(empty.begin(), empty.end(), naturalLess);

    QList<DriveInfo> result{root};
    result += volumes;
    // mountPoint stays empty, which tells drives() to leave ready at false and not to look for a
    // label.
    for (const QString& dev : std::as_const(empty)) {
        DriveInfo d;
        d.device = dev;
        d.type = DriveCDRom;
        d.ready = false;
        result.append(d);
    }
    return result;
}

namespace {

// udev writes blanks and slashes of a label as \xHH.
QString decodeUdevName(const QString& name)
{
    QByteArray raw = QFile::encodeName(name), out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size() && raw[i + 1] == 'x') {
            bool ok = false;
            // "My\x20Disk" gives 0x20 = 32, so the label reads "My Disk". When the two characters
            // are no hex number, the backslash is copied and the rest follows as plain text.
            const int v = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                out += char(v);
                i += 3;
                continue;
            }
        }
        out += raw[i];
    }
    return QFile::decodeName(out);
}

// Holds no state: each call to drives() reads the system again, so a volume mounted since the last
// call shows up.
class RealDrives : public IDrives {
public:
    QList<DriveInfo> drives() override
    {
        // When the table cannot be opened, text stays empty and the list still has "/" and the
        // optical drives.
        QFile f(QStringLiteral("/proc/self/mountinfo"));
        QByteArray text;
        if (f.open(QIODevice::ReadOnly))
            text = f.readAll();

        // A mount point that cannot be looked at is kept: only a known non-folder (a container's
        // /etc/hosts) is left out.
        auto isFolder = [](const QString& mp) {
            struct stat st {};
            return ::stat(QFile::encodeName(mp).constData(), &st) != 0 || S_ISDIR(st.st_mode);
        };
        QList<DriveInfo> list = parseMountInfo(text, opticalDevices(), removableDevices(), isFolder);
        const QHash<QString, QString> labels = labelsByDevice();
        for (DriveInfo& d : list) {
            if (d.mountPoint.isEmpty())
                continue;
            // Listing a folder needs read permission and entering it needs search permission; a
            // volume lacking either is listed as not ready.
            d.ready = ::access(QFile::encodeName(d.mountPoint).constData(), R_OK | X_OK) == 0;
            d.label = labels.value(d.device);
        }
        return list;
    }

private:
    static QStringList opticalDevices()
    {
        QStringList out;
        // Device nodes are neither regular files nor folders, so QDir::System is needed for them
        // to be listed.
        const QStringList names =
            QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System | QDir::Files);
        for (const QString& n : names)
            out.append(QStringLiteral("/dev/") + n);
        return out;
    }

    // Block devices whose disk says it is removable; a partition asks its parent disk.
    static QStringList removableDevices()
    {
        QStringList out;
        const QDir sys(QStringLiteral("/sys/class/block"));
        for (const QString& n : sys.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
            // The entries are links, so they are resolved first: sdb1 leads to a folder inside
            // that of sdb, whose parent then holds the removable file. The parent of the link
            // itself would be /sys/class/block.
            const QString dir = QFileInfo(sys.filePath(n)).canonicalFilePath();
            QString flagFile = dir + QStringLiteral("/removable");
            if (!QFileInfo::exists(flagFile))
                flagFile = QFileInfo(dir).path() + QStringLiteral("/removable");
            QFile flag(flagFile);
            // Only a leading "1" counts; a missing or unreadable file means not removable.
            if (flag.open(QIODevice::ReadOnly) && flag.read(1) == "1")
                out.append(QStringLiteral("/dev/") + n);
        }
        return out;
    }

    static QHash<QString, QString> labelsByDevice()
    {
        QHash<QString, QString> out;
        const QDir byLabel(QStringLiteral("/dev/disk/by-label"));
        for (const QFileInfo& fi : byLabel.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            // Each link is named after the label and points to the device, so the map is keyed by
            // the resolved path, such as /dev/sdb1. A broken link resolves to "" and is skipped.
            const QString target = fi.canonicalFilePath();
            if (!target.isEmpty())
                out.insert(target, decodeUdevName(fi.fileName()));
        }
        return out;
    }
};

} // namespace

std::unique_ptr<IDrives> makeRealDrives() { return std::make_unique<RealDrives>(); }

} // namespace vedral
