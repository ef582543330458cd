// Printing: the shown picture (as loaded, not the scaled view), the current movie frame, the crop selection or
// the full-screen picture, each copy at the picture's own size at the printer's current position, one job per
// copy. A presentation goes to the shell's print once per copy.
#include "core/Capture.h"
#include "core/State.h"
#include "core/clsCommonDialog.h"
#include "mainwindow/frmMain.h"
#include "platform/FileDialogs.h"
#include "runtime/MediaPlayer.h"
#include "platform/Printer.h"
#include "platform/ShellLauncher.h"
#include "runtime/Globals.h"
#include "runtime/ImageBox.h"
#include "runtime/VbError.h"
#include "view/frmFull.h"

namespace vedral {

namespace {

constexpr int PrintFlags = PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION; // &H40004

} // namespace

void FrmMain::PrintCopies(const vb::Picture& Pic, int Copies, bool Presentation)
{
    for (int i = 1; i <= Copies; ++i) {
        // A copy that fails is skipped; the next one follows.
        if (Presentation)
            vb::ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("Print"), ShownPath()); });
        else
            vb::ignoringErrors([&] { PrintPicture(Pic); });
    }
}

void FrmMain::cmdPrint_Click()
{
    auto& g = G();
    const bool movie = g.MovieShown;
    PauseSlideshow();
    vb::DoEvents();
    for (vb::CommandButton* b : {cmdClip, cmdPrint, cmdGrab})
        b->setEnabled_(false);
    try {
        if (movie) {
            vb::DoEvents();
            FramePrepare(FrameVariant::Print);
        }
        clsCommonDialog dlg;
        dlg.setParent(this);
        dlg.CancelError = true;
        dlg.Flags = PrintFlags;
        if (!dlg.ShowPrinter()) {
            if (movie) {
                FrameCancel(FrameVariant::Print);
                cmdGrab->setEnabled_(true);
            }
        } else {
            const int copies = dlg.Copies();
            if (movie) {
                FrameCapture(FrameVariant::Print, [this](const vb::Picture& frame) { ImgWall->setPicture(frame); });
                cmdGrab->setEnabled_(true);
            } else {
                ImgWall->setPicture(ImgEgg->Picture());
            }
            PrintCopies(ImgWall->Picture(), copies, g.ShownType == QLatin1String("PPT"));
        }
    } catch (const std::exception&) {
        // The end steps below; a movie paused for the dialog stays paused.
        if (movie)
            cmdGrab->setEnabled_(true);
    }
    ImgWall->setPicture(vb::Picture());
    cmdClip->setEnabled_(true);
    cmdPrint->setEnabled_(true);
    vb::DoEvents();
    RestartSlideshow();
    vb::ignoringErrors([&] { cmdNext->setFocus(); });
}

void FrmMain::mnuCropPrint_Click()
{
    auto& g = G();
    const bool movie = g.MovieShown;
    PauseSlideshow();
    vb::DoEvents();
    for (vb::CommandButton* b : {cmdClip, cmdPrint, cmdGrab})
        b->setEnabled_(false);
    try {
        clsCommonDialog dlg;
        dlg.setParent(this);
        dlg.CancelError = true;
        dlg.Flags = PrintFlags;
        if (dlg.ShowPrinter()) {
            const int copies = dlg.Copies();
            // The area as the screen shows it; a movie is not paused for it.
            vb::Control<QWidget>* ctl = movie ? static_cast<vb::Control<QWidget>*>(MediaPlayer1)
                                              : static_cast<vb::Control<QWidget>*>(ImgEgg);
            ImgWall->setPicture(CaptureArea(ctl));
            vb::DoEvents();
            PrintCopies(ImgWall->Picture(), copies, false);
        }
    } catch (const std::exception&) {
    }
    if (movie)
        cmdGrab->setEnabled_(true);
    ImgWall->setPicture(vb::Picture());
    cmdClip->setEnabled_(true);
    cmdPrint->setEnabled_(true);
    vb::DoEvents();
    RestartSlideshow();
    vb::ignoringErrors([&] { cmdNext->setFocus(); });
}

void FrmFull::mnuPrint_Click()
{
    FrmMain& m = frmMain();
    m.PauseSlideshow();
    // Any failure ends the command quietly, the slideshow left stopped.
    try {
        clsCommonDialog dlg;
        dlg.setParent(this);
        dlg.CancelError = true;
        dlg.Flags = PrintFlags;
        if (!dlg.ShowPrinter())
            return;
        const int copies = dlg.Copies();
        for (int i = 1; i <= copies; ++i)
            PrintPicture(ImgEgg->Picture());
    } catch (const std::exception&) {
        return;
    }
    m.RestartSlideshow();
}

} // namespace vedral
