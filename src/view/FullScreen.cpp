// The main window's way into full screen and back: a picture goes to frmFull, a movie to the
// player's own full screen (and back, keeping its position and play state).
#include "view/FullScreen.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/ImageBox.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"
#include "runtime/WebBrowser.h"
#include "view/frmFull.h"

namespace vedral {

using vb::ignoringErrors;

// Pictures go one way here: this method opens frmFull but does not close it. For a movie it is a
// switch whose direction comes from the player's ViewSize, not from FullScreenOn: 3 means full
// screen is on and leads back to the window, another value leads in.
void FullScreen::FullScreenSwitch()
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();
    if (g.CurFile.isEmpty())
        return;

    if (!g.MovieShown) {
        if (g.FullScreenOn) {
            m.Hide();
            windowSeam().showIndexWindow(false);
        }
        // Set before frmFull builds its image, so code that runs meanwhile already sees full
        // screen as on.
        g.FullScreenOn = true;
        FrmFull& full = frmFull();
        full.MostraFullImage();
        full.Show();
        // Above panels and docks, on the screen it was placed on.
        full.showFullScreen();
        return;
    }

    MediaPlayer* p = m.MediaPlayer1;
    g.FullScreenOn = true;
    m.Hide();
    windowSeam().showIndexWindow(false);
    // The player's failures never stop the switch.
    auto quietly = [](auto&& f) { ignoringErrors(f); };
    quietly([&] { p->setEnabled_(false); });
    quietly([&] { p->setVisible_(false); });
    // The position and the play state are taken before the player is changed, since both are
    // needed to put the movie back as it was.
    quietly([&] { g.MoviePosition = p->PlayPosition(); });
    const int S = p->PlayerState();
    vb::DoEvents();
    const QString path = vb::joinPath(g.CurFolder, g.CurFile);
    if (p->PlayerState() == 6)
        quietly([&] { p->setMovieFile(path); });

    if (p->ViewSize() != 3) {
        quietly([&] {
            // Reading and changing share one guard: if the old size can't be read, the view is not
            // changed either. The way back restores this value.
            SavedDisplaySize = p->ViewSize();
            p->setViewSize(3);
        });
        quietly([&] { p->setPlayerFlag(1021, false); });
        quietly([&] { p->setPlayerFlag(1013, true); });
        quietly([&] { p->setPlayerFlag(1014, true); });
        quietly([&] { p->setVisible_(true); });
        quietly([&] { p->setEnabled_(true); });
        // A movie that was playing (S is 2) simply runs on. Otherwise it is started, paused,
        // stopped if S was 0, and then put back at its saved position, which must come last
        // because the earlier calls can move it.
        if (p->PlayerState() != 2) {
            quietly([&] { p->StartPlay(); });
            if (S == 2) {
                vb::DoEvents();
            } else {
                quietly([&] { p->PausePlay(); });
                if (S == 0)
                    quietly([&] { p->StopPlay(); });
                quietly([&] { p->setPlayPosition(g.MoviePosition); });
                vb::DoEvents();
            }
        }
    } else {
        m.Show();
        if (g.IndexOpen)
            windowSeam().showIndexWindow(true);
        vb::DoEvents();
        // Read again after the yield; if this fails, the position taken at the top still stands.
        quietly([&] { g.MoviePosition = p->PlayPosition(); });
        // Reloaded from scratch in the window's own view.
        quietly([&] { p->setMovieFile(QString()); });
        // The reload must not start the movie by itself: whether it plays is decided below from S.
        quietly([&] { p->setStartOnLoad(false); });
        quietly([&] { p->setPlayerFlag(1018, true); });
        quietly([&] { p->setPlayerFlag(1056, true); });
        quietly([&] { p->setViewSize(SavedDisplaySize); });
        quietly([&] { p->setPlayerFlag(23, true); });
        quietly([&] { p->setPlayerFlag(1025, true); });
        quietly([&] { p->setPlayerFlag(1021, false); });
        quietly([&] { p->setPlayerFlag(1014, true); });
        quietly([&] { p->setPlayerFlag(1015, true); });
        quietly([&] { p->setPlayerFlag(1013, true); });
        quietly([&] { p->setVisible_(true); });
        quietly([&] { p->setEnabled_(true); });
        quietly([&] { p->setPlayerFlag(23, true); });
        // The file comes after the view size and flags, and the position after the file, since
        // there is nothing to seek in before that.
        quietly([&] { p->setMovieFile(path); });
        quietly([&] { p->setPlayPosition(g.MoviePosition); });
        if (S == 2)
            quietly([&] { p->StartPlay(); });
        // Cleared last, so events handled during the yield above still see full screen as on.
        g.FullScreenOn = false;
    }
    // frmFull is touched only if it is already loaded; a picture or animation it showed earlier is
    // hidden there.
    if (frmFullLoaded()) {
        frmFull().ImgEgg->hide();
        frmFull().WebBrowser1->hide();
    }
}

} // namespace vedral
