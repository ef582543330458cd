#pragma once
// The user-visible volumes: "/" first, then mounted block-device, removable, network and optical
// volumes, and optical drives without a disc (not ready). Pseudo file systems are left out.
#include <QList>
#include <QString>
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

// The drive that holds a path: the longest mount-point prefix ("/" when nothing longer matches).
DriveInfo driveOf(const QString& path);
// A path on a network file system.
bool isNetworkPath(const QString& path);

class FakeDrives : public IDrives {
public:
    QList<DriveInfo> list;
    QList<DriveInfo> drives() override { return list; }
};

} // namespace vedral
