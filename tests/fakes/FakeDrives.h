#pragma once
#include "platform/Drives.h"

namespace vedral {

class FakeDrives : public IDrives {
public:
    QList<DriveInfo> list;
    QList<DriveInfo> drives() override { return list; }
};

} // namespace vedral
