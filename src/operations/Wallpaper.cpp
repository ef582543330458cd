// The shown picture or movie frame as the desktop wallpaper, and the desktop's own wallpaper put back.
// A BMP goes to the desktop as it is; any other picture and a movie frame go as a bitmap of their own size.
// The wallpaper service keeps the desktop's copy itself, so no file is left for us to delete.
#include "platform/Wallpaper.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"
#include "runtime/ImageBox.h"
#include "runtime/MediaPlayer.h"

namespace vedral {

void FrmMain::mnuWall_Click()
{
    auto& g = G();
    PauseSlideshow();
    if (g.ShownType == QLatin1String("BMP") && !g.MovieShown) {
        vb::DoEvents();
        SetWallpaper(ShownPath());
    } else {
        QImage image;
        if (g.MovieShown) {
            Cattura_Fotogramma(FrameVariant::Wallpaper, [&](const vb::Picture& frame) { image = frame.image(); });
        } else if (g.ShownType != QLatin1String("JPG")) {
            // Icons and metafiles drawn at their own size over the picture box's colour.
            Picture1->setPicture(ImgEgg->Picture());
            if (!Picture1->Picture().isEmpty())
                image = Picture1->image();
            Picture1->setPicture(vb::Picture());
        } else if (!ImgEgg->Picture().isEmpty()) {
            image = ImgEgg->Picture().image();
        }
        vb::DoEvents();
        // Nothing shown that could be a picture: nothing is sent to the desktop.
        if (!image.isNull())
            SetWallpaperImage(image);
    }
    RestartSlideshow();
}

void FrmMain::mnuRemoveWall_Click() { RemoveWallpaper(); }

} // namespace vedral
