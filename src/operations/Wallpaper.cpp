// The shown picture or movie frame as the desktop wallpaper, and the desktop's own wallpaper put back.
// A BMP goes to the desktop as it is; any other picture and a movie frame go as a bitmap of their own size.
// The wallpaper service keeps the desktop's copy itself, so no file is left for us to delete.
#include "platform/Wallpaper.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "operations/CaptureCommands.h"
#include "operations/MovieFrameCapture.h"
#include "runtime/Globals.h"
#include "runtime/ImageBox.h"
#include "runtime/MediaPlayer.h"

namespace vedral {

void CaptureCommands::mnuWall_Click()
{
    auto& g = G();
    m.PauseSlideshow();
    if (g.ShownType == QLatin1String("BMP") && !g.MovieShown) {
        vb::DoEvents();
        SetWallpaper(shownPath());
    } else {
        QImage image;
        if (g.MovieShown) {
            frameCapture.Cattura_Fotogramma(FrameVariant::Wallpaper,
                                            [&](const vb::Picture& frame) { image = frame.image(); });
        } else if (g.ShownType != QLatin1String("JPG")) {
            // Icons and metafiles drawn at their own size over the picture box's colour.
            m.Picture1->setPicture(m.ImgEgg->Picture());
            if (!m.Picture1->Picture().isEmpty())
                image = m.Picture1->image();
            m.Picture1->setPicture(vb::Picture());
        } else if (!m.ImgEgg->Picture().isEmpty()) {
            image = m.ImgEgg->Picture().image();
        }
        vb::DoEvents();
        // Nothing shown that could be a picture: nothing is sent to the desktop.
        if (!image.isNull())
            SetWallpaperImage(image);
    }
    m.RestartSlideshow();
}

void CaptureCommands::mnuRemoveWall_Click() { RemoveWallpaper(); }

} // namespace vedral
