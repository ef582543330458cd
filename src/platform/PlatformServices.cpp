/*
 * Registers makeRealDrives and a factory for VlcEngine with the runtime; neither is called here.
 */
#include "platform/PlatformServices.h"
#include "platform/Drives.h"
#include "platform/VlcEngine.h"

namespace vedral {

void installPlatformServices()
{
    setRealDrivesMaker(&makeRealDrives);
    setRealMediaEngineFactory([] { return std::unique_ptr<MediaEngine>(std::make_unique<VlcEngine>()); });
}

} // namespace vedral
