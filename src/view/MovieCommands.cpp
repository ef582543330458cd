// Animation, autoplay and movie commands: they act at once on the file that is shown.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"

namespace vedral {

using vb::ignoringErrors;

void FrmMain::chkAnim_Click()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    if (chkAnim->Value() != 1) {
        g.AnimOn = false;
        WebBrowser1->hide();
        ImgEgg->show();
        return;
    }
    // The next GIF shown is animated; the display has already navigated the browser to a shown one.
    if (g.ShownType != QLatin1String("GIF"))
        return;
    g.AnimOn = true;
    ImgEgg->hide();
    WebBrowser1->show();
    if (!g.FullScreenOn)
        Show();
}

void FrmMain::ChkAuto_Click()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    g.AutoPlay = ChkAuto->Value() == 1;
    if (!g.MovieShown)
        return;
    ignoringErrors([&] {
        MediaPlayer& mp = *MediaPlayer1;
        if (mp.MovieFile().isEmpty())
            return;
        if (mp.PlayerState() != MediaPlayer::Playing && g.AutoPlay)
            mp.StartPlay();
        if (mp.PlayerState() == MediaPlayer::Playing && !g.AutoPlay)
            mp.PausePlay();
    });
}

void FrmMain::mnuAnim_Click() { chkAnim->setValue(G().AnimOn ? 0 : 1); }

void FrmMain::mnuPlay_Click()
{
    ignoringErrors([&] {
        if (MediaPlayer1->PlayerState() == MediaPlayer::Playing)
            MediaPlayer1->PausePlay();
        else
            MediaPlayer1->StartPlay();
    });
    if (vb::MenuItem* m = menu(QStringLiteral("mnuStop")))
        m->Enabled = true;
}

void FrmMain::mnuStop_Click()
{
    ignoringErrors([&] {
        MediaPlayer1->StopPlay();
        MediaPlayer1->setPlayPosition(0);
    });
    if (vb::MenuItem* m = menu(QStringLiteral("mnuPlay")))
        m->Enabled = true;
    if (vb::MenuItem* m = menu(QStringLiteral("mnuStop")))
        m->Enabled = false;
}

} // namespace vedral
