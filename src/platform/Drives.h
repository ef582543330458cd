#pragma once
// The real drives of the runtime's drive service, read from the mount table: "/" first, then mounted
// block-device, removable, network and optical volumes, and optical drives without a disc (not ready).
// Pseudo file systems are left out.
#include "runtime/Drives.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace vedral {

std::unique_ptr<IDrives> makeRealDrives();

// The drive list read from the text of /proc/self/mountinfo. opticalDevices are the optical drives present
// ("/dev/sr0"); those with nothing mounted are listed last, not ready. removableDevices are the block devices
// on removable media ("/dev/sdb1"). isFolder, when given, tells whether a mount point is a folder (a bind
// mount of a single file is no volume). Labels are left empty and mounted volumes are ready: the real
// provider fills in both.
QList<DriveInfo> parseMountInfo(const QByteArray& mountinfo, const QStringList& opticalDevices = {},
                                const QStringList& removableDevices = {},
                                const std::function<bool(const QString&)>& isFolder = {});

} // namespace vedral
