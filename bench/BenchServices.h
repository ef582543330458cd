#pragma once
// The services a benchmark's main window runs on: settings in memory (English chosen, so no language window),
// and no work area, message box or help viewer of the desktop.
#include "fakes/FakeHelpViewer.h"
#include "fakes/FakeMessageBoxes.h"
#include "fakes/FakeWorkArea.h"
#include "platform/SettingsStore.h"

#include <memory>

namespace vedral::bench {

inline void installHeadlessServices()
{
    auto s = std::make_unique<MemorySettingsStore>();
    s->data[QStringLiteral("UserDef")][QStringLiteral("Language")] = QStringLiteral("EN");
    setSettingsStore(std::move(s));
    setWorkArea(std::make_unique<FakeWorkArea>());
    setMessageBoxes(std::make_unique<FakeMessageBoxes>());
    setHelpViewer(std::make_unique<FakeHelpViewer>());
}

} // namespace vedral::bench
