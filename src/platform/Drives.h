#pragma once
// The user-visible volumes: "/" first, then mounted block-device, removable, network and optical
// volumes, and optical drives without a disc (not ready). Pseudo file systems are left out.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vedral {

constexpr int DriveUnknown = 0, DriveRemovable = 1, DriveFixed = 2, DriveNetwork = 3, DriveCDRom = 4,
              DriveRamDisk = 5;

struct DriveInfo {
    QString mountPoint; // "" for an optical drive without a disc
    QString device;     // /dev/sr0, server:/share, ...
    QString fsType;
    QString label;
    int type = DriveFixed;
    bool ready = true;
    // The text of the drive list: the mount point (or the device when not mounted) plus " [label]".
    QString listText() const;
};

class IDrives {
public:
    virtual ~IDrives() = default;
    virtual QList<DriveInfo> drives() = 0;
};

IDrives& drives();
void setDrives(std::unique_ptr<IDrives> impl);
std::unique_ptr<IDrives> makeRealDrives();

// The drive that holds a path: the longest mount-point prefix at a component boundary ("/" when nothing
// longer matches). An optical drive without a disc holds its device path ("/dev/sr0").
DriveInfo driveOf(const QString& path);
DriveInfo driveOf(const QList<DriveInfo>& list, const QString& path);
// A path on a network file system.
bool isNetworkPath(const QString& path);

// The drive list read from the text of /proc/self/mountinfo. opticalDevices are the optical drives present
// ("/dev/sr0"); those with nothing mounted are listed last, not ready. removableDevices are the block devices
// on removable media ("/dev/sdb1"). isFolder, when given, tells whether a mount point is a folder (a bind
// mount of a single file is no volume). Labels are left empty and mounted volumes are ready: the real
// provider fills in both.
QList<DriveInfo> parseMountInfo(const QByteArray& mountinfo, const QStringList& opticalDevices = {},
                                const QStringList& removableDevices = {},
                                const std::function<bool(const QString&)>& isFolder = {});

} // namespace vedral
