// The mouse of the view area: panning a picture larger than the view, the relays from the window
// background and the top frames, double clicks, the player's keys and play state, and the viewer popup
// in its picture and movie variants. The crop rectangle's own steps live with the crop tool.
#include "view/ViewerMouse.h"
#include "core/LinkedTypes.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "platform/PopupMenus.h"
#include "platform/ShellLauncher.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"
#include "view/CropTool.h"
#include "view/frmFull.h"

#include <algorithm>
#include <initializer_list>

namespace vedral {

using vb::ignoringErrors;

namespace {

// The view area begins below the toolbar frame.
constexpr float ViewTop = 2850;

void showItems(MainWindow& m, std::initializer_list<const char*> names, bool visible)
{
    for (const char* n : names)
        if (vb::MenuItem* item = m.menu(QString::fromLatin1(n)))
            item->Visible = visible;
}

void enableItems(MainWindow& m, std::initializer_list<const char*> names, bool enabled)
{
    for (const char* n : names)
        if (vb::MenuItem* item = m.menu(QString::fromLatin1(n)))
            item->Enabled = enabled;
}

vb::MenuItem& item(MainWindow& m, const char* name)
{
    vb::MenuItem* i = m.menu(QString::fromLatin1(name));
    Q_ASSERT(i);
    return *i;
}

// Play/Pause is always offered for a movie; Stop only while it plays or holds a frame.
void offerMovieCommands(MainWindow& m)
{
    showItems(m, {"mnuPlay", "mnuStop", "mnusepp", "mnuGrab"}, true);
    item(m, "mnuPlay").Enabled = true;
    int state = MediaPlayer::Stopped;
    ignoringErrors([&] { state = m.MediaPlayer1->PlayerState(); });
    item(m, "mnuStop").Enabled = state == MediaPlayer::Playing || state == MediaPlayer::Paused;
}

// The shown file as the shell gets it.
QString shownFile() { return vb::joinPath(G().CurFolder, G().CurFile); }

} // namespace

bool ViewerMouse::PictureIsPannable() const
{
    return m.ImgEgg->Width() >= m.Width() || m.ImgEgg->Height() >= m.Height() - ViewTop;
}

// --- Panning -------------------------------------------------------------------------------------

void ViewerMouse::Img_Punto_Inizio(vb::Control<QWidget>* Ctl, float X, float Y)
{
    dragOffsetX_ = X - Ctl->Left();
    dragOffsetY_ = Y - Ctl->Top();
    dragOn_ = true;
    vb::Screen().setMousePointer(vb::vbSizeAll);
}

void ViewerMouse::Img_Punto_Fine(vb::Control<QWidget>* Ctl, float X, float Y)
{
    if (dragOn_) {
        dragOn_ = false;
        const float W = m.Width(), H = m.Height();
        float L = X - dragOffsetX_;
        float T = Y - dragOffsetY_;
        // In this order, so that the left-edge and the bottom rules win a conflict.
        if (L > W - 250)
            L = W - 250;
        if (L + Ctl->Width() < 150)
            L = 150 - Ctl->Width();
        if (T + Ctl->Height() < 3000)
            T = 3000 - Ctl->Height();
        if (T > H - 810)
            T = H - 810;
        Ctl->Move(L, T);
        vb::DoEvents();
    }
    vb::Screen().setMousePointer(vb::vbDefault);
}

// --- Relays --------------------------------------------------------------------------------------

namespace {

// In crop mode a press on the background starts (or ends) the rectangle at the control's nearest edge.
void relayPoint(vb::Control<QWidget>& ctl, float& X, float& Y)
{
    if (!G().CropMode)
        return;
    X = std::clamp(X - ctl.Left(), 0.0f, std::max(0.0f, ctl.Width()));
    Y = std::clamp(Y - ctl.Top(), 0.0f, std::max(0.0f, ctl.Height()));
}

} // namespace

void ViewerMouse::Form_MouseDown(int Button, int Shift, float X, float Y)
{
    if (G().MovieShown) {
        relayPoint(*m.MediaPlayer1, X, Y);
        MediaPlayer1_MouseDown(Button, Shift, X, Y);
    } else {
        relayPoint(*m.ImgEgg, X, Y);
        ImgEgg_MouseDown(Button, Shift, X, Y);
    }
}

void ViewerMouse::Form_MouseUp(int Button, int Shift, float X, float Y)
{
    if (G().MovieShown) {
        relayPoint(*m.MediaPlayer1, X, Y);
        MediaPlayer1_MouseUp(Button, Shift, X, Y);
    } else {
        relayPoint(*m.ImgEgg, X, Y);
        ImgEgg_MouseUp(Button, Shift, X, Y);
    }
}

// The top frames offer the picture variant even while a movie is shown.
void ViewerMouse::FraFondoTop_MouseDown(int Button, int Shift, float X, float Y)
{
    if (G().CropMode)
        crop.EndCropMode();
    ImgEgg_MouseDown(Button, Shift, X, Y);
}

void ViewerMouse::Frame1_MouseDown(int Button, int Shift, float X, float Y)
{
    if (G().CropMode)
        crop.EndCropMode();
    ImgEgg_MouseDown(Button, Shift, X, Y);
}

// --- Clicks and double clicks --------------------------------------------------------------------

void ViewerMouse::ImgEgg_DblClick()
{
    auto& g = G();
    if (g.CropMode)
        crop.EndCropMode();
    if (g.MovieShown || g.IndexLoading)
        return;
    m.mnuFullScreen_Click();
}

void ViewerMouse::Form_DblClick() { m.mnuFullScreen_Click(); }

// Until a type filter is chosen the window starts browsing at the first click on its background.
void ViewerMouse::Form_Click()
{
    if (!m.CboType->Text().isEmpty())
        return;
    m.ImgEgg->setBorderStyle(1);
    G().EventsOn = true;
    m.CboType->setListIndex(0);
}

// --- The player's keys and play state --------------------------------------------------------------

void ViewerMouse::MediaPlayer1_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 32)
        return;
    if (G().IndexOpen)
        windowSeam().showIndexWindow(true);
    m.Show();
    ignoringErrors([] {
        if (frmFullLoaded())
            frmFull().Unload();
    });
}

// One movie plays in one place: the cells that play the same file hold still.
void ViewerMouse::MediaPlayer1_PlayStateChange(int OldState, int NewState)
{
    (void)OldState;
    if (NewState != MediaPlayer::Playing)
        return;
    windowSeam().pauseIndexCellsPlaying(shownFile());
}

// --- Presses, moves and releases on the picture and the player ------------------------------------

// A right press on the view: the slideshow pauses; while no page is being built the crop popup opens in crop
// mode, else the picture's or the movie's popup.
void ViewerMouse::openViewPopup(bool movie)
{
    m.PauseSlideshow();
    if (G().IndexLoading)
        return;
    if (G().CropMode) {
        PopupMenu(m.SFCrop, nullptr, &m);
        return;
    }
    movie ? ShowMoviePopup() : ShowPicturePopup();
}

void ViewerMouse::ImgEgg_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    auto& g = G();
    if (g.CurFile.isEmpty())
        return;
    if (Button < 2) {
        if (g.CropMode)
            crop.Clip_Punto_Inizio(X, Y, m.ImgEgg);
        else if (PictureIsPannable())
            Img_Punto_Inizio(m.ImgEgg, X, Y);
        return;
    }
    vb::Screen().setMousePointer(vb::vbDefault);
    openViewPopup(false);
}

void ViewerMouse::ImgEgg_MouseMove(int Button, int Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    auto& g = G();
    if (!g.CropMode) {
        if (PictureIsPannable())
            vb::Screen().setMousePointer(vb::vbSizeAll);
        return;
    }
    if (crop.drawing()) {
        crop.CropDragStep(X, Y, m.ImgEgg);
        crop.Misura_Area(m.ImgEgg);
    }
}

void ViewerMouse::ImgEgg_MouseUp(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    if (Button >= 2)
        return;
    if (G().CropMode)
        crop.Clip_Punto_Fine(X, Y, m.ImgEgg);
    else if (PictureIsPannable())
        Img_Punto_Fine(m.ImgEgg, X, Y);
}

void ViewerMouse::MediaPlayer1_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    auto& g = G();
    if (g.CurFile.isEmpty())
        return;
    if (Button < 2 && g.CropMode) {
        // The movie holds still under the rectangle, and the player shows the cross itself.
        if (m.MediaPlayer1->PlayerState() == MediaPlayer::Playing)
            m.MediaPlayer1->StopPlay();
        m.MediaPlayer1->setPlayerFlag1025(false);
        m.MediaPlayer1->setPointerShape(MediaPlayer::PointerCross);
        crop.Clip_Punto_Inizio(X, Y, m.MediaPlayer1);
    }
    if (m.MediaPlayer1->MovieFile().isEmpty() || Button < 2)
        return;
    openViewPopup(true);
}

void ViewerMouse::MediaPlayer1_MouseMove(int Button, int Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    auto& g = G();
    if (!g.CropMode) {
        // Movies are not panned, but the pointer tells that the movie is larger than the view.
        if (m.MediaPlayer1->Width() >= m.Width() || m.MediaPlayer1->Height() >= m.Height() - 2850)
            vb::Screen().setMousePointer(vb::vbSizeAll);
        return;
    }
    if (crop.drawing()) {
        crop.CropDragStep(X, Y, m.MediaPlayer1);
        // The player paints over the overlay between frames: draw the lines again.
        m.CropLines->raise();
        m.CropLines->Refresh();
        crop.Misura_Area(m.MediaPlayer1);
    }
}

void ViewerMouse::MediaPlayer1_MouseUp(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    if (Button >= 2)
        return;
    if (G().CropMode)
        crop.Clip_Punto_Fine(X, Y, m.MediaPlayer1);
}

// --- The viewer popup ----------------------------------------------------------------------------

void ViewerMouse::ShowPicturePopup()
{
    auto& g = G();
    item(m, "mnuShellOpen").Visible = !ShellOpenHiddenFor(g.ShownType);
    if (g.MovieShown) {
        // A press on the top frames while a movie is shown.
        offerMovieCommands(m);
    } else {
        item(m, "mnuFullScreen").Caption = GetMsg(829, QStringLiteral("Full Screen"));
        showItems(m, {"mnuGrab", "mnuPlay", "mnuStop", "mnusepp"}, false);
        item(m, "mnuSave").Visible = true;
    }
    showItems(m,
              {"mnuPrint", "mnuClipboard", "mnusepx", "mnuWall", "mnuRemoveWall", "mnuMove", "mnusep", "mnuGlobal",
               "mnusep99", "SFRename", "SFDelete", "SFInfo", "mnusepw", "mnufit", "mnuFull", "mnuZoom"},
              true);
    const bool gif = g.ShownType == QLatin1String("GIF");
    showItems(m, {"mnuAnim", "mnusepGif"}, gif);
    if (gif)
        item(m, "mnuAnim").Checked = m.chkAnim->Value() == 1;
    enableItems(m, {"mnuFullScreen", "mnufit", "mnuFull", "mnuZoom"}, true);
    PopupMenu(m.SFPOPUP, &item(m, "mnuFullScreen"), &m);
}

void ViewerMouse::ShowMoviePopup()
{
    auto& g = G();
    showItems(m, {"mnuAnim", "mnusepGif"}, false);
    offerMovieCommands(m);
    vb::Screen().setMousePointer(vb::vbDefault);
    item(m, "mnuShellOpen").Visible = !ShellOpenHiddenFor(g.ShownType);
    int viewSize = 0;
    ignoringErrors([&] { viewSize = m.MediaPlayer1->ViewSize(); });
    const bool ownFullScreen = viewSize == MediaPlayer::FullScreen;
    g.FullScreenOn = ownFullScreen;
    item(m, "mnuFullScreen").Caption =
        ownFullScreen ? GetMsg(703, QStringLiteral("Restore")) : GetMsg(829, QStringLiteral("Full Screen"));
    // The player's own full screen offers only the movie commands.
    showItems(m,
              {"mnuSave", "mnuPrint", "mnuClipboard", "mnusepx", "mnuGrab", "mnuWall", "mnuRemoveWall", "mnuMove",
               "mnusep", "mnuGlobal", "mnusep99", "SFRename", "SFDelete", "SFInfo", "mnusepw", "mnufit", "mnuFull",
               "mnuZoom"},
              !ownFullScreen);
    enableItems(m, {"mnuFullScreen", "mnufit", "mnuFull", "mnuZoom"}, true);
    PopupMenu(m.SFPOPUP, &item(m, "mnuFullScreen"), &m);
}

// --- Shell open and edit -------------------------------------------------------------------------

// Failures are ignored: the desktop tells the user itself when it has nothing to open the file with.
void ViewerMouse::mnuShellOpen_Click()
{
    const QString path = shownFile();
    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("open"), path); });
}

void ViewerMouse::mnuShellEdit_Click()
{
    const QString path = shownFile();
    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("edit"), path); });
}

} // namespace vedral
