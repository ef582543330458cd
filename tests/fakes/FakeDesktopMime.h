/*
 * Logs link and restore requests in one list, in call order, without touching any desktop setting;
 * the flag tells them apart.
 */
#pragma once
#include "associations/DesktopMime.h"

#include <QString>
#include <utility>
#include <vector>

namespace vedral {

class FakeDesktopMime : public IDesktopMime {
public:
    std::vector<std::pair<QString, bool>> calls; // extension, restore
    void link(const QString& ext) override { calls.emplace_back(ext, false); }
    void restore(const QString& ext) override { calls.emplace_back(ext, true); }
};

} // namespace vedral
