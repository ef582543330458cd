#include "mainwindow/Registrations.h"
#include "core/State.h"
#include "platform/PlatformServices.h"
#include "platform/Wallpaper.h"

namespace vedral {

void registerLayers()
{
    installPlatformServices();
    setWallpaperLanguage([] { return G().LangCode; });
}

} // namespace vedral
