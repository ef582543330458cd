/*
 * Answers drive queries with the list the test has filled in.
 */
#pragma once
#include "runtime/Drives.h"

namespace vedral {

class FakeDrives : public IDrives {
public:
    QList<DriveInfo> list;
    QList<DriveInfo> drives() override { return list; }
};

} // namespace vedral
