// Copy of the shown picture to the clipboard: the file itself for pictures (its natural size, not the scaled
// view), the picture as drawn for icons and cursors, and the player's current frame for movies.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "platform/MediaPlayer.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/Picture.h"
#include "runtime/VbError.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

namespace vedral {

void FrmMain::mnuClipboard_Click() { cmdClip_Click(); }

void FrmMain::cmdClip_Click()
{
    auto& g = G();
    for (vb::CommandButton* b : {cmdClip, cmdGrab, cmdPrint})
        b->setEnabled_(false);
    // Shared with the other captures, one command at a time.
    const QString temp = vb::joinPath(vb::App().Path(), QStringLiteral("~TMP~WAL.BMP"));
    QString source;
    bool madeTemp = false;
    if (g.MovieShown) {
        PauseSlideshow();
        vb::DoEvents();
        madeTemp = true;
        // The frame at the movie's own size, as the player holds it.
        vb::ignoringErrors([&] { vb::SavePicture(vb::Picture::fromImage(MediaPlayer1->CurrentFrame()), temp); });
        cmdGrab->setEnabled_(true);
        source = temp;
    } else if (g.ShownType == QLatin1String("ICO") || g.ShownType == QLatin1String("CUR")) {
        // The icon as drawn, at its shown size, without the border.
        madeTemp = true;
        const int border = ImgEgg->BorderStyle();
        ImgEgg->setBorderStyle(0);
        vb::DoEvents();
        vb::ignoringErrors([&] {
            Picture1->setPicture(vb::Picture::fromImage(ImgEgg->grab().toImage()));
            vb::DoEvents();
            ImgEgg->setBorderStyle(border);
            vb::SavePicture(Picture1->Picture(), temp);
        });
        ImgEgg->setBorderStyle(border);
        vb::DoEvents();
        Picture1->setPicture(vb::Picture());
        source = temp;
    } else if (!g.CurFile.isEmpty()) {
        source = ShownPath();
    }

    vb::DoEvents();
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    // What cannot be loaded leaves the clipboard empty, without a message.
    vb::ignoringErrors([&] {
        const vb::Picture pic = vb::LoadPicture(source);
        if (!pic.isEmpty())
            clip->setImage(pic.image());
    });
    vb::DoEvents();
    if (madeTemp)
        QFile::remove(temp);
    cmdClip->setEnabled_(true);
    cmdPrint->setEnabled_(true);
    RestartSlideshow();
    vb::ignoringErrors([&] { cmdNext->setFocus(); });
}

} // namespace vedral
