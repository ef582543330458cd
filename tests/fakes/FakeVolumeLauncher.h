/*
 * Counts open requests and launches nothing, so tests can check the number.
 */
#pragma once
#include "platform/VolumeLauncher.h"

namespace vedral {

class FakeVolumeLauncher : public IVolumeLauncher {
public:
    int opens = 0;
    void open() override { ++opens; }
};

} // namespace vedral
