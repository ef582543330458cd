// Copy of the shown picture to the clipboard: the file itself for pictures (its natural size, not the scaled
// view), the picture as drawn for icons and cursors, and the current frame at the movie's own size for movies.
// Captures go to the clipboard directly, with no bitmap file on the way.
#include "core/Capture.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "operations/CaptureCommands.h"
#include "operations/MovieFrameCapture.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Picture.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vedral {

QString CaptureCommands::shownPath() { return vb::joinPath(G().CurFolder, G().CurFile); }

void CaptureCommands::cmdClip_Click()
{
    auto& g = G();
    for (vb::CommandButton* b : {m.cmdClip, m.cmdGrab, m.cmdPrint})
        b->setEnabled_(false);
    vb::Picture picture;
    QString source;
    if (g.MovieShown) {
        m.PauseSlideshow();
        vb::DoEvents();
        frameCapture.Cattura_Fotogramma(FrameVariant::Copy, [&](const vb::Picture& frame) { picture = frame; });
        m.cmdGrab->setEnabled_(true);
    } else if (g.ShownType == QLatin1String("ICO") || g.ShownType == QLatin1String("CUR")) {
        // The icon as drawn, at its shown size, without the border.
        const int border = m.ImgEgg->BorderStyle();
        m.ImgEgg->setBorderStyle(0);
        vb::DoEvents();
        vb::ignoringErrors([&] {
            auto px = [](float t) { return int(vb::roundHalfEven(t / vb::TwipsPerPixel)); };
            m.Picture1->setPicture(CaptureWindowArea(&m, true, px(m.ImgEgg->Left()), px(m.ImgEgg->Top()),
                                                     px(m.ImgEgg->Width()), px(m.ImgEgg->Height())));
        });
        vb::DoEvents();
        m.ImgEgg->setBorderStyle(border);
        picture = m.Picture1->Picture();
        vb::DoEvents();
        m.Picture1->setPicture(vb::Picture());
    } else if (!g.CurFile.isEmpty()) {
        source = shownPath();
    }

    vb::DoEvents();
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    // What cannot be loaded leaves the clipboard empty, without a message.
    vb::ignoringErrors([&] {
        const vb::Picture pic = source.isEmpty() ? picture : vb::LoadPicture(source);
        if (!pic.isEmpty())
            clip->setImage(pic.image());
    });
    vb::DoEvents();
    m.cmdClip->setEnabled_(true);
    m.cmdPrint->setEnabled_(true);
    m.RestartSlideshow();
    vb::ignoringErrors([&] { m.cmdNext->setFocus(); });
}

} // namespace vedral
