// The crop selection's commands: the selected area, as the screen shows it, copied to the clipboard or saved
// as a numbered bitmap. Crop mode and the selection stay on after each.
#include "core/Capture.h"
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/clsCommonDialog.h"
#include "operations/CaptureCommands.h"
#include "operations/MovieFrameCapture.h"
#include "platform/MessageBoxes.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vedral {

namespace {

int px(float twips) { return int(vb::roundHalfEven(twips / vb::TwipsPerPixel)); }

} // namespace

vb::Picture CaptureCommands::CaptureArea(vb::Control<QWidget>* Ctl)
{
    const auto& g = G();
    float left, width, top, height;
    // A drag from right to left starts one border width further right.
    if (g.CropStartX < g.CropEndX) {
        left = g.CropStartX;
        width = g.CropEndX - g.CropStartX;
    } else {
        left = g.CropEndX + float(m.LinVertRig.BorderWidth);
        width = g.CropStartX - left;
    }
    if (g.CropStartY < g.CropEndY) {
        top = g.CropStartY;
        height = g.CropEndY - g.CropStartY;
    } else {
        top = g.CropEndY;
        height = g.CropStartY - g.CropEndY;
    }
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    // The area stops 30 twips inside the control's edges.
    if (width > Ctl->Width() - left - 30)
        width = Ctl->Width() - left - 30;
    if (height > Ctl->Height() - top - 30)
        height = Ctl->Height() - top - 30;

    const int x = px(left + Ctl->Left() + 15), y = px(top + Ctl->Top() + 15);
    const int w = px(width), h = px(height);

    // The selection lines are not part of the area; the size label is.
    std::array<vb::Line*, 4> lines{&m.LinVertLef, &m.LinVertRig, &m.LinOrizTop, &m.LinOrizBot};
    std::array<bool, 4> shown{};
    for (size_t i = 0; i < lines.size(); ++i) {
        shown[i] = lines[i]->Visible;
        lines[i]->Visible = false;
    }
    m.CropLines->Refresh();
    vb::DoEvents();
    m.Picture1->setPicture(CaptureWindowArea(&m, true, x, y, w, h));
    vb::DoEvents();
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i]->Visible = shown[i];
    m.CropLines->Refresh();
    const vb::Picture area = m.Picture1->Picture();
    m.Picture1->setPicture(vb::Picture());
    return area;
}

void CaptureCommands::Copia_Area(const QString& Path, vb::Control<QWidget>* Ctl)
{
    const vb::Picture area = CaptureArea(Ctl);
    SaveBitmapWhole(area, Path);
}

void CaptureCommands::mnuCropClip_Click()
{
    auto& g = G();
    vb::Control<QWidget>* ctl = g.MovieShown ? static_cast<vb::Control<QWidget>*>(m.MediaPlayer1)
                                             : static_cast<vb::Control<QWidget>*>(m.ImgEgg);
    // Straight to the clipboard: no bitmap file on the way.
    const vb::Picture area = CaptureArea(ctl);
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    if (!area.isEmpty())
        clip->setImage(area.image());
    vb::DoEvents();
    m.cmdClip->setEnabled_(true);
    m.cmdPrint->setEnabled_(true);
    m.RestartSlideshow();
    vb::ignoringErrors([&] { m.cmdNext->setFocus(); });
}

void CaptureCommands::mnuCropSave_Click()
{
    auto& g = G();
    m.PauseSlideshow();
    QString chosen;
    try {
        const QString proposal = AreaProposal(g.GrabFolder, g.CurFile);
        clsCommonDialog dlg;
        dlg.setParent(&m);
        dlg.CancelError = true;
        dlg.InitDir = g.GrabFolder;
        dlg.Flags = 0;
        dlg.Filter = QStringLiteral("Bitmap (*.BMP)|*.bmp|") + GetMsg(382, QStringLiteral("All Files")) +
                     QStringLiteral(" (*.*)|*.*");
        dlg.FilterIndex = 1;
        dlg.setDialogTitle(QStringLiteral(" ") + GetMsg(10120, QStringLiteral("Save selected area to a file")));
        dlg.FileName = proposal;
        // A cancel leaves the slideshow stopped.
        if (!dlg.ShowOpen())
            return;
        chosen = StripNull(dlg.FileName);
    } catch (const vb::VbError& e) {
        if (!e.description().isEmpty())
            MsgBox(e.description(), 0);
        return;
    }
    if (!chosen.isEmpty()) {
        // Never onto the shown file; an existing file only after a yes.
        if (!MayWriteBitmap(chosen))
            return;
        vb::Screen().setMousePointer(vb::vbHourglass);
        vb::Control<QWidget>* ctl = g.MovieShown ? static_cast<vb::Control<QWidget>*>(m.MediaPlayer1)
                                                 : static_cast<vb::Control<QWidget>*>(m.ImgEgg);
        try {
            Copia_Area(chosen, ctl);
        } catch (const vb::VbError& e) {
            vb::Screen().setMousePointer(vb::vbDefault);
            MsgBox(QStringLiteral("file : ") + chosen + QStringLiteral("\r\n\r\n") + e.description(), 16);
        }
        g.GrabFolder = FolderOf(chosen);
        m.ReloadIfShownFolder(g.GrabFolder);
        vb::Screen().setMousePointer(vb::vbDefault);
    }
    vb::ignoringErrors([&] { m.cmdNext->setFocus(); });
    m.RestartSlideshow();
}

} // namespace vedral
