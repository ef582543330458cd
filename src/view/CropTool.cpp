// The crop tool: a dotted rectangle dragged over the shown picture or movie, its size in millimetres,
// and the way back to normal viewing.
#include "view/CropTool.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Units.h"

#include <cmath>

namespace vedral {

namespace {

// The whole number of millimetres of a length in twips.
long long twipsToWholeMm(float twips) { return vb::roundHalfEven(vb::twipsToMm(std::fabs(twips))); }

} // namespace

void CropTool::cmdRitaglia_Click()
{
    auto& g = G();
    // An animated GIF plays in the browser control, where nothing can be selected.
    if (g.ShownType == QLatin1String("GIF") && g.AnimOn)
        return;
    if (g.CropMode)
        EndCropMode();
    g.CropMode = true;
    vb::Screen().setMousePointer(vb::vbCrosshair);
    m.cmdTrucco->SetFocus();
}

void CropTool::Clip_Punto_Inizio(float X, float Y, vb::Control<QWidget>* Ctl)
{
    auto& g = G();
    // A tooltip already cleared by an earlier drag must not overwrite the one saved before it.
    if (!Ctl->ToolTipText().isEmpty())
        savedTip_ = Ctl->ToolTipText();
    if (m.WindowState() == vb::vbMinimized || m.WindowState() == vb::vbMaximized)
        return;
    g.CropStartX = X;
    g.CropStartY = Y;

    const float ax = X + Ctl->Left(), ay = Y + Ctl->Top();
    const std::initializer_list<vb::Line*> lines{&m.LinOrizTop, &m.LinOrizBot, &m.LinVertLef, &m.LinVertRig};
    for (vb::Line* l : lines)
        l->Visible = false;
    m.CropLines->Refresh();
    for (vb::Line* l : lines) {
        l->X1 = l->X2 = ax;
        l->Y1 = l->Y2 = ay;
    }
    for (vb::Line* l : lines)
        l->Visible = true;
    m.CropLines->Refresh();
    vb::DoEvents();

    drawing_ = true;
    m.LabMis->show();
}

void CropTool::CropDragStep(float X, float Y, vb::Control<QWidget>* Ctl)
{
    // The anchor stays where the press put it; only the moving corner follows.
    const float bx = X + Ctl->Left(), by = Y + Ctl->Top();
    m.LinOrizTop.X2 = bx;
    m.LinOrizBot.X2 = bx;
    m.LinOrizBot.Y2 = by;
    m.LinOrizBot.Y1 = by;
    m.LinVertLef.Y2 = by;
    m.LinVertRig.X1 = bx;
    m.LinVertRig.X2 = bx;
    m.LinVertRig.Y2 = by;
    m.CropLines->Refresh();
}

void CropTool::Misura_Area(vb::Control<QWidget>* Ctl)
{
    const long long w = twipsToWholeMm(m.LinOrizTop.X1 - m.LinOrizTop.X2);
    const long long h = twipsToWholeMm(m.LinOrizTop.Y1 - m.LinOrizBot.Y1);
    Ctl->setToolTipText(QString());
    m.LabMis->setCaption(QStringLiteral(" ") + QString::number(w) + QStringLiteral(" x ") + QString::number(h) +
                         QStringLiteral(" mm "));
    m.LabMis->Move(m.LinOrizBot.X2, m.LinOrizBot.Y2);
    m.LabMis->raise();
}

void CropTool::Clip_Punto_Fine(float X, float Y, vb::Control<QWidget>* Ctl)
{
    auto& g = G();
    vb::Screen().setMousePointer(vb::vbDefault);
    if (m.WindowState() == vb::vbMaximized || m.WindowState() == vb::vbMinimized)
        return;
    drawing_ = false;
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

void CropTool::EndCropMode()
{
    G().CropMode = false;
    for (vb::Line* l : {&m.LinVertLef, &m.LinVertRig, &m.LinOrizTop, &m.LinOrizBot})
        l->Visible = false;
    m.CropLines->Refresh();
    m.LabMis->hide();
    m.ImgEgg->setToolTipText(savedTip_);
    m.MediaPlayer1->setToolTipText(savedTip_);
    m.MediaPlayer1->setPlayerFlag1025(true);
    m.MediaPlayer1->setPointerShape(MediaPlayer::PointerDefault);
}

} // namespace vedral
