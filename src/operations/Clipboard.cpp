// Copy of the shown picture to the clipboard: the file itself for pictures (its natural size, not the scaled
// view), the picture as drawn for icons and cursors, and the current frame at the movie's own size for movies.
// Captures go to the clipboard directly, with no bitmap file on the way.
#include "core/Capture.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Picture.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vedral {

void FrmMain::mnuClipboard_Click() { cmdClip_Click(); }

void FrmMain::cmdClip_Click()
{
    auto& g = G();
    for (vb::CommandButton* b : {cmdClip, cmdGrab, cmdPrint})
        b->setEnabled_(false);
    vb::Picture picture;
    QString source;
    if (g.MovieShown) {
        PauseSlideshow();
        vb::DoEvents();
        Cattura_Fotogramma(FrameVariant::Copy, [&](const vb::Picture& frame) { picture = frame; });
        cmdGrab->setEnabled_(true);
    } else if (g.ShownType == QLatin1String("ICO") || g.ShownType == QLatin1String("CUR")) {
        // The icon as drawn, at its shown size, without the border.
        const int border = ImgEgg->BorderStyle();
        ImgEgg->setBorderStyle(0);
        vb::DoEvents();
        vb::ignoringErrors([&] {
            auto px = [](float t) { return int(vb::roundHalfEven(t / vb::TwipsPerPixel)); };
            Picture1->setPicture(CaptureWindowArea(this, true, px(ImgEgg->Left()), px(ImgEgg->Top()),
                                                   px(ImgEgg->Width()), px(ImgEgg->Height())));
        });
        vb::DoEvents();
        ImgEgg->setBorderStyle(border);
        picture = Picture1->Picture();
        vb::DoEvents();
        Picture1->setPicture(vb::Picture());
    } else if (!g.CurFile.isEmpty()) {
        source = ShownPath();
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
    cmdClip->setEnabled_(true);
    cmdPrint->setEnabled_(true);
    RestartSlideshow();
    vb::ignoringErrors([&] { cmdNext->setFocus(); });
}

} // namespace vedral
