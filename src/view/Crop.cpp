// The crop tool: a dotted rectangle dragged over the shown picture or movie, its size in millimetres,
// the crop popup, and the way back to normal viewing.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "platform/MediaPlayer.h"
#include "platform/PopupMenus.h"
#include "runtime/Globals.h"
#include "runtime/Units.h"

#include <cmath>

namespace vedral {

namespace {

// The whole number of millimetres of a length in twips.
long long twipsToWholeMm(float twips)
{
    return vb::roundHalfEven(vb::twipsToMm(std::fabs(twips)));
}

// A picture as wide as the window, or as high as the view area below the toolbar, can be panned.
bool pictureIsPannable(FrmMain& m)
{
    return m.ImgEgg->Width() >= m.Width() || m.ImgEgg->Height() >= m.Height() - 2850;
}

} // namespace

void FrmMain::cmdRitaglia_Click()
{
    auto& g = G();
    // An animated GIF plays in the browser control, where nothing can be selected.
    if (g.ShownType == QLatin1String("GIF") && g.AnimOn)
        return;
    if (g.CropMode)
        EndCropMode();
    g.CropMode = true;
    vb::Screen().setMousePointer(vb::vbCrosshair);
    cmdTrucco->SetFocus();
}

void FrmMain::Clip_Punto_Inizio(float X, float Y, vb::Control<QWidget>* Ctl)
{
    auto& g = G();
    // A tooltip already cleared by an earlier drag must not overwrite the one saved before it.
    if (!Ctl->ToolTipText().isEmpty())
        SavedTip = Ctl->ToolTipText();
    if (WindowState() == vb::vbMinimized || WindowState() == vb::vbMaximized)
        return;
    g.CropStartX = X;
    g.CropStartY = Y;

    const float ax = X + Ctl->Left(), ay = Y + Ctl->Top();
    for (vb::Line* l : {&LinOrizTop, &LinOrizBot, &LinVertLef, &LinVertRig})
        l->Visible = false;
    CropLines->Refresh();
    for (vb::Line* l : {&LinOrizTop, &LinOrizBot, &LinVertLef, &LinVertRig}) {
        l->X1 = l->X2 = ax;
        l->Y1 = l->Y2 = ay;
    }
    for (vb::Line* l : {&LinOrizTop, &LinOrizBot, &LinVertLef, &LinVertRig})
        l->Visible = true;
    CropLines->Refresh();
    vb::DoEvents();

    CropDrawing = true;
    LabMis->show();
}

void FrmMain::CropDragStep(float X, float Y, vb::Control<QWidget>* Ctl)
{
    // The anchor stays where the press put it; only the moving corner follows.
    const float bx = X + Ctl->Left(), by = Y + Ctl->Top();
    LinOrizTop.X2 = bx;
    LinOrizBot.X2 = bx;
    LinOrizBot.Y2 = by;
    LinOrizBot.Y1 = by;
    LinVertLef.Y2 = by;
    LinVertRig.X1 = bx;
    LinVertRig.X2 = bx;
    LinVertRig.Y2 = by;
    CropLines->Refresh();
}

void FrmMain::Misura_Area(vb::Control<QWidget>* Ctl)
{
    const long long w = twipsToWholeMm(LinOrizTop.X1 - LinOrizTop.X2);
    const long long h = twipsToWholeMm(LinOrizTop.Y1 - LinOrizBot.Y1);
    Ctl->setToolTipText(QString());
    LabMis->setCaption(QStringLiteral(" ") + QString::number(w) + QStringLiteral(" x ") + QString::number(h) +
                       QStringLiteral(" mm "));
    LabMis->Move(LinOrizBot.X2, LinOrizBot.Y2);
    LabMis->raise();
}

void FrmMain::Clip_Punto_Fine(float X, float Y, vb::Control<QWidget>* Ctl)
{
    auto& g = G();
    vb::Screen().setMousePointer(vb::vbDefault);
    if (WindowState() == vb::vbMaximized || WindowState() == vb::vbMinimized)
        return;
    CropDrawing = false;
    g.CropEndX = X;
    g.CropEndY = Y;
    // A click, or a rectangle too thin to hold anything, leaves the tool.
    if (std::fabs(g.CropEndX - g.CropStartX) < 10 || std::fabs(g.CropEndY - g.CropStartY) < 10) {
        EndCropMode();
        return;
    }
    vb::DoEvents();
    CropDragStep(X, Y, Ctl);
}

void FrmMain::EndCropMode()
{
    G().CropMode = false;
    for (vb::Line* l : {&LinVertLef, &LinVertRig, &LinOrizTop, &LinOrizBot})
        l->Visible = false;
    CropLines->Refresh();
    LabMis->hide();
    ImgEgg->setToolTipText(SavedTip);
    MediaPlayer1->setToolTipText(SavedTip);
    MediaPlayer1->setPlayerFlag1025(true);
    MediaPlayer1->setPointerShape(MediaPlayer::PointerDefault);
}

void FrmMain::LabMis_Click()
{
    EndCropMode();
}

void FrmMain::LabMis_MouseDown(int Button, int Shift, float X, float Y)
{
    // The right button on the size label opens the crop popup, as on the picture.
    ImgEgg_MouseDown(Button, Shift, X, Y);
}

// A right press on the view: the slideshow pauses; while no page is being built the crop popup opens in crop
// mode, else the picture's or the movie's popup.
static void openViewPopup(FrmMain& m, bool movie)
{
    m.PauseSlideshow();
    if (G().IndexLoading)
        return;
    if (G().CropMode) {
        PopupMenu(m.SFCrop, nullptr, &m);
        return;
    }
    movie ? m.ShowMoviePopup() : m.ShowPicturePopup();
}

void FrmMain::ImgEgg_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    auto& g = G();
    if (g.CurFile.isEmpty())
        return;
    if (Button < 2) {
        if (g.CropMode)
            Clip_Punto_Inizio(X, Y, ImgEgg);
        else if (pictureIsPannable(*this))
            Img_Punto_Inizio(ImgEgg, X, Y);
        return;
    }
    vb::Screen().setMousePointer(vb::vbDefault);
    openViewPopup(*this, false);
}

void FrmMain::ImgEgg_MouseMove(int Button, int Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    auto& g = G();
    if (!g.CropMode) {
        if (pictureIsPannable(*this))
            vb::Screen().setMousePointer(vb::vbSizeAll);
        return;
    }
    if (CropDrawing) {
        CropDragStep(X, Y, ImgEgg);
        Misura_Area(ImgEgg);
    }
}

void FrmMain::ImgEgg_MouseUp(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    if (Button >= 2)
        return;
    if (G().CropMode)
        Clip_Punto_Fine(X, Y, ImgEgg);
    else if (pictureIsPannable(*this))
        Img_Punto_Fine(ImgEgg, X, Y);
}

void FrmMain::MediaPlayer1_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    auto& g = G();
    if (g.CurFile.isEmpty())
        return;
    if (Button < 2 && g.CropMode) {
        // The movie holds still under the rectangle, and the player shows the cross itself.
        if (MediaPlayer1->PlayerState() == MediaPlayer::Playing)
            MediaPlayer1->StopPlay();
        MediaPlayer1->setPlayerFlag1025(false);
        MediaPlayer1->setPointerShape(MediaPlayer::PointerCross);
        Clip_Punto_Inizio(X, Y, MediaPlayer1);
    }
    if (MediaPlayer1->MovieFile().isEmpty() || Button < 2)
        return;
    openViewPopup(*this, true);
}

void FrmMain::MediaPlayer1_MouseMove(int Button, int Shift, float X, float Y)
{
    (void)Button;
    (void)Shift;
    auto& g = G();
    if (!g.CropMode) {
        // Movies are not panned, but the pointer tells that the movie is larger than the view.
        if (MediaPlayer1->Width() >= Width() || MediaPlayer1->Height() >= Height() - 2850)
            vb::Screen().setMousePointer(vb::vbSizeAll);
        return;
    }
    if (CropDrawing) {
        CropDragStep(X, Y, MediaPlayer1);
        // The player paints over the overlay between frames: draw the lines again.
        CropLines->raise();
        CropLines->Refresh();
        Misura_Area(MediaPlayer1);
    }
}

void FrmMain::MediaPlayer1_MouseUp(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    if (Button >= 2)
        return;
    if (G().CropMode)
        Clip_Punto_Fine(X, Y, MediaPlayer1);
}

} // namespace vedral
