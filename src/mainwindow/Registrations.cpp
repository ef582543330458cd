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
        .moviePlayer = []() -> MediaPlayer* { return frmMainLoaded() ? frmMain().MediaPlayer1 : nullptr; },
        .window = []() -> vb::Form* { return frmMainRef().get(); },
        .menuItem = [](vb::Form& form, const QString& name) -> vb::MenuItem* {
            auto* main = dynamic_cast<FrmMain*>(&form);
            return main ? main->menu(name) : nullptr;
        },
    });
}

} // namespace vedral
