// Animation, autoplay and movie commands: they act at once on the file that is shown.
#include "view/MovieCommands.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"

namespace vedral {

using vb::ignoringErrors;

// Crop mode ends first in this handler and the next, so the display is not switched under an open
// crop.
void MovieCommands::chkAnim_Click()
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();
    // Every value but 1 counts as off, and the picture box takes the browser's place whatever type
    // is shown.
    if (m.chkAnim->Value() != 1) {
        g.AnimOn = false;
        m.WebBrowser1->hide();
        m.ImgEgg->show();
        return;
    }
    // The next GIF shown is animated; the display has already navigated the browser to a shown one.
    if (g.ShownType != QLatin1String("GIF"))
        return;
    // With another type shown AnimOn keeps its old value, so a checked box alone does not mean
    // that the browser is visible.
    g.AnimOn = true;
    m.ImgEgg->hide();
    m.WebBrowser1->show();
    if (!g.FullScreenOn)
        m.Show();
}

void MovieCommands::ChkAuto_Click()
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();
    // Stored before the movie test, so the choice is kept even when no movie is shown.
    g.AutoPlay = m.ChkAuto->Value() == 1;
    if (!g.MovieShown)
        return;
    ignoringErrors([&] {
        MediaPlayer& mp = *m.MediaPlayer1;
        if (mp.MovieFile().isEmpty())
            return;
        if (mp.PlayerState() != MediaPlayer::Playing && g.AutoPlay)
            mp.StartPlay();
        if (mp.PlayerState() == MediaPlayer::Playing && !g.AutoPlay)
            mp.PausePlay();
    });
}

// The new value comes from AnimOn, not from the box's own state.
void MovieCommands::mnuAnim_Click() { m.chkAnim->setValue(G().AnimOn ? 0 : 1); }

void MovieCommands::mnuPlay_Click()
{
    ignoringErrors([&] {
        if (m.MediaPlayer1->PlayerState() == MediaPlayer::Playing)
            m.MediaPlayer1->PausePlay();
        else
            m.MediaPlayer1->StartPlay();
    });
    // Enabled after a pause too, as a paused movie can still be stopped, and even when the player
    // call failed.
    if (vb::MenuItem* item = m.menu(QStringLiteral("mnuStop")))
        item->Enabled = true;
}

void MovieCommands::mnuStop_Click()
{
    ignoringErrors([&] {
        m.MediaPlayer1->StopPlay();
        m.MediaPlayer1->setPlayPosition(0);
    });
    if (vb::MenuItem* item = m.menu(QStringLiteral("mnuPlay")))
        item->Enabled = true;
    if (vb::MenuItem* item = m.menu(QStringLiteral("mnuStop")))
        item->Enabled = false;
}

} // namespace vedral
