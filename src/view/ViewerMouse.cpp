// The mouse of the view area: panning a picture larger than the view, the relays from the window
// background and the top frames, double clicks, the player's keys and play state, and the viewer popup
// in its picture and movie variants. The crop rectangle's own steps live with the crop tool.
#include "core/Messages.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "platform/PopupMenus.h"
#include "platform/ShellLauncher.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"
#include "thumbindex/frmIndex.h"
#include "view/frmFull.h"

#include <algorithm>
#include <initializer_list>

namespace vedral {

using vb::ignoringErrors;

namespace {

// The view area begins below the toolbar frame.
constexpr float ViewTop = 2850;

void showItems(FrmMain& m, std::initializer_list<const char*> names, bool visible)
{
    for (const char* n : names)
        if (vb::MenuItem* item = m.menu(QString::fromLatin1(n)))
            item->Visible = visible;
}

void enableItems(FrmMain& m, std::initializer_list<const char*> names, bool enabled)
{
    for (const char* n : names)
        if (vb::MenuItem* item = m.menu(QString::fromLatin1(n)))
            item->Enabled = enabled;
}

vb::MenuItem& item(FrmMain& m, const char* name)
{
    vb::MenuItem* i = m.menu(QString::fromLatin1(name));
    Q_ASSERT(i);
    return *i;
}

// Play/Pause is always offered for a movie; Stop only while it plays or holds a frame.
void offerMovieCommands(FrmMain& m)
{
    showItems(m, {"mnuPlay", "mnuStop", "mnusepp", "mnuGrab"}, true);
    item(m, "mnuPlay").Enabled = true;
    int state = MediaPlayer::Stopped;
    ignoringErrors([&] { state = m.MediaPlayer1->PlayerState(); });
    item(m, "mnuStop").Enabled = state == MediaPlayer::Playing || state == MediaPlayer::Paused;
}

// The shown file as the shell gets it.
QString shownFile()
{
    return vb::joinPath(G().CurFolder, G().CurFile);
}

} // namespace

bool FrmMain::PictureIsPannable() const
{
    return ImgEgg->Width() >= Width() || ImgEgg->Height() >= Height() - ViewTop;
}

bool FrmMain::ShellOpenHiddenFor(const QString& typeKey) { return vedral::ShellOpenHiddenFor(typeKey); }

// --- Panning -------------------------------------------------------------------------------------

void FrmMain::Img_Punto_Inizio(vb::Control<QWidget>* Ctl, float X, float Y)
{
    DragOffsetX = X - Ctl->Left();
    DragOffsetY = Y - Ctl->Top();
    DragOn = true;
    vb::Screen().setMousePointer(vb::vbSizeAll);
}

void FrmMain::Img_Punto_Fine(vb::Control<QWidget>* Ctl, float X, float Y)
{
    if (DragOn) {
        DragOn = false;
        const float W = Width(), H = Height();
        float L = X - DragOffsetX;
        float T = Y - DragOffsetY;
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

void FrmMain::Form_MouseDown(int Button, int Shift, float X, float Y)
{
    if (G().MovieShown) {
        relayPoint(*MediaPlayer1, X, Y);
        MediaPlayer1_MouseDown(Button, Shift, X, Y);
    } else {
        relayPoint(*ImgEgg, X, Y);
        ImgEgg_MouseDown(Button, Shift, X, Y);
    }
}

void FrmMain::Form_MouseUp(int Button, int Shift, float X, float Y)
{
    if (G().MovieShown) {
        relayPoint(*MediaPlayer1, X, Y);
        MediaPlayer1_MouseUp(Button, Shift, X, Y);
    } else {
        relayPoint(*ImgEgg, X, Y);
        ImgEgg_MouseUp(Button, Shift, X, Y);
    }
}

// The top frames offer the picture variant even while a movie is shown.
void FrmMain::FraFondoTop_MouseDown(int Button, int Shift, float X, float Y)
{
    if (G().CropMode)
        EndCropMode();
    ImgEgg_MouseDown(Button, Shift, X, Y);
}

void FrmMain::Frame1_MouseDown(int Button, int Shift, float X, float Y)
{
    if (G().CropMode)
        EndCropMode();
    ImgEgg_MouseDown(Button, Shift, X, Y);
}

// --- Clicks and double clicks --------------------------------------------------------------------

void FrmMain::ImgEgg_DblClick()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    if (g.MovieShown || g.IndexLoading)
        return;
    mnuFullScreen_Click();
}

void FrmMain::Form_DblClick() { mnuFullScreen_Click(); }

// Until a type filter is chosen the window starts browsing at the first click on its background.
void FrmMain::Form_Click()
{
    if (!CboType->Text().isEmpty())
        return;
    ImgEgg->setBorderStyle(1);
    G().EventsOn = true;
    CboType->setListIndex(0);
}

// --- The player's keys and play state --------------------------------------------------------------

void FrmMain::MediaPlayer1_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 32)
        return;
    if (G().IndexOpen && frmIndexLoaded())
        frmIndex().Show();
    Show();
    ignoringErrors([] {
        if (frmFullLoaded())
            frmFull().Unload();
    });
}

// One movie plays in one place: the cells that play the same file hold still.
void FrmMain::MediaPlayer1_PlayStateChange(int OldState, int NewState)
{
    (void)OldState;
    if (NewState != MediaPlayer::Playing || !frmIndexLoaded())
        return;
    auto& g = G();
    const QString path = shownFile();
    FrmIndex& index = frmIndex();
    const int n = std::min<int>(g.IndexPageSize, static_cast<int>(index.MediaPlayer1.size()));
    for (int i = 0; i < n; ++i) {
        MediaPlayer* cell = index.MediaPlayer1[i];
        if (!cell)
            continue;
        ignoringErrors([&] {
            if (cell->MovieFile() == path && cell->PlayerState() == MediaPlayer::Playing)
                cell->PausePlay();
        });
    }
}

// --- The viewer popup ----------------------------------------------------------------------------

void FrmMain::ShowPicturePopup()
{
    auto& g = G();
    item(*this, "mnuShellOpen").Visible = !ShellOpenHiddenFor(g.ShownType);
    if (g.MovieShown) {
        // A press on the top frames while a movie is shown.
        offerMovieCommands(*this);
    } else {
        item(*this, "mnuFullScreen").Caption = GetMsg(829, QStringLiteral("Full Screen"));
        showItems(*this, {"mnuGrab", "mnuPlay", "mnuStop", "mnusepp"}, false);
        item(*this, "mnuSave").Visible = true;
    }
    showItems(*this,
               {"mnuPrint", "mnuClipboard", "mnusepx", "mnuWall", "mnuRemoveWall", "mnuMove", "mnusep", "mnuGlobal",
                "mnusep99", "SFRename", "SFDelete", "SFInfo", "mnusepw", "mnufit", "mnuFull", "mnuZoom"},
               true);
    const bool gif = g.ShownType == QLatin1String("GIF");
    showItems(*this, {"mnuAnim", "mnusepGif"}, gif);
    if (gif)
        item(*this, "mnuAnim").Checked = chkAnim->Value() == 1;
    enableItems(*this, {"mnuFullScreen", "mnufit", "mnuFull", "mnuZoom"}, true);
    PopupMenu(SFPOPUP, &item(*this, "mnuFullScreen"), this);
}

void FrmMain::ShowMoviePopup()
{
    auto& g = G();
    showItems(*this, {"mnuAnim", "mnusepGif"}, false);
    offerMovieCommands(*this);
    vb::Screen().setMousePointer(vb::vbDefault);
    item(*this, "mnuShellOpen").Visible = !ShellOpenHiddenFor(g.ShownType);
    int viewSize = 0;
    ignoringErrors([&] { viewSize = MediaPlayer1->ViewSize(); });
    const bool ownFullScreen = viewSize == MediaPlayer::FullScreen;
    g.FullScreenOn = ownFullScreen;
    item(*this, "mnuFullScreen").Caption =
        ownFullScreen ? GetMsg(703, QStringLiteral("Restore")) : GetMsg(829, QStringLiteral("Full Screen"));
    // The player's own full screen offers only the movie commands.
    showItems(*this,
               {"mnuSave", "mnuPrint", "mnuClipboard", "mnusepx", "mnuGrab", "mnuWall", "mnuRemoveWall", "mnuMove",
                "mnusep", "mnuGlobal", "mnusep99", "SFRename", "SFDelete", "SFInfo", "mnusepw", "mnufit", "mnuFull",
                "mnuZoom"},
               !ownFullScreen);
    enableItems(*this, {"mnuFullScreen", "mnufit", "mnuFull", "mnuZoom"}, true);
    PopupMenu(SFPOPUP, &item(*this, "mnuFullScreen"), this);
}

// --- Shell open and edit -------------------------------------------------------------------------

// Failures are ignored: the desktop tells the user itself when it has nothing to open the file with.
void FrmMain::mnuShellOpen_Click()
{
    const QString path = shownFile();
    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("open"), path); });
}

void FrmMain::mnuShellEdit_Click()
{
    const QString path = shownFile();
    ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("edit"), path); });
}

} // namespace vedral
