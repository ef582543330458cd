#pragma once
// The user-visible volumes, as the drive and folder lists see them. The runtime defines the service; the platform
// provides the real one (registered at start-up), and until then a single "/" volume stands in.
#include <QList>
#include <QString>
#include <memory>

namespace vedral {

constexpr int DriveUnknown = 0, DriveRemovable = 1, DriveFixed = 2, DriveNetwork = 3, DriveCDRom = 4, DriveRamDisk = 5;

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
// Installs an implementation (a fake); nullptr goes back to the real one.
void setDrives(std::unique_ptr<IDrives> impl);
// How the real drives are made: set once by the platform at start-up.
using DrivesMaker = std::unique_ptr<IDrives> (*)();
void setRealDrivesMaker(DrivesMaker make);

// The drive that holds a path: the longest mount-point prefix at a component boundary ("/" when nothing
// longer matches). An optical drive without a disc holds its device path ("/dev/sr0").
DriveInfo driveOf(const QString& path);
DriveInfo driveOf(const QList<DriveInfo>& list, const QString& path);
// A path on a network file system.
bool isNetworkPath(const QString& path);

} // namespace vedral
