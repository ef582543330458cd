/*
 * Installs the platform services, then registers callbacks that read state when called, so the
 * language may be set later, during the main window's load.
 */
#include "mainwindow/Registrations.h"
#include "core/State.h"
#include "core/WindowRegistry.h"
#include "mainwindow/frmMain.h"
#include "platform/PlatformServices.h"
#include "platform/Wallpaper.h"

namespace vedral {

void registerLayers()
{
    installPlatformServices();
    setWallpaperLanguage([] { return G().LangCode; });
    registerMainWindow({
        .main = []() -> MainWindow& { return frmMain(); },
        .loaded = [] { return frmMainLoaded(); },
        .window = []() -> MainWindow* { return frmMainRef().get(); },
    });
}

} // namespace vedral
