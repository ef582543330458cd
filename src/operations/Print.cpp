// Printing: the shown picture (as loaded, not the scaled view), the current movie frame, the crop selection or
// the full-screen picture, each copy at the picture's own size at the printer's current position, one job per
// copy. A presentation goes to the shell's print once per copy.
#include "core/Capture.h"
#include "core/MainWindow.h"
#include "core/State.h"
#include "core/clsCommonDialog.h"
#include "operations/CaptureCommands.h"
#include "operations/MovieFrameCapture.h"
#include "platform/FileDialogs.h"
#include "platform/Printer.h"
#include "platform/ShellLauncher.h"
#include "runtime/Globals.h"
#include "runtime/ImageBox.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"
#include "view/frmFull.h"

namespace vedral {

namespace {

constexpr int PrintFlags = PD_USEDEVMODECOPIESANDCOLLATE | PD_NOSELECTION; // &H40004

// The Print dialog the print commands show; false when the user cancelled it.
bool askCopies(QWidget* owner, int& copies)
{
    clsCommonDialog dlg;
    dlg.setParent(owner);
    dlg.CancelError = true;
    dlg.Flags = PrintFlags;
    if (!dlg.ShowPrinter())
        return false;
    copies = dlg.Copies();
    return true;
}

} // namespace

void CaptureCommands::PrintCopies(const vb::Picture& Pic, int Copies, bool Presentation)
{
    for (int i = 1; i <= Copies; ++i) {
        // A copy that fails is skipped; the next one follows.
        if (Presentation)
            vb::ignoringErrors([&] { shellLauncher().ShellExecute(QStringLiteral("Print"), shownPath()); });
        else
            vb::ignoringErrors([&] { PrintPicture(Pic); });
    }
}

// The first steps of both print commands: the slideshow paused and the capture buttons off.
void CaptureCommands::PrintBegin()
{
    m.PauseSlideshow();
    vb::DoEvents();
    for (vb::CommandButton* b : {m.cmdClip, m.cmdPrint, m.cmdGrab})
        b->setEnabled_(false);
}

// The last steps of both: the buttons back (the grab button is the caller's), the slideshow going on.
void CaptureCommands::PrintEnd()
{
    m.ImgWall->setPicture(vb::Picture());
    m.cmdClip->setEnabled_(true);
    m.cmdPrint->setEnabled_(true);
    vb::DoEvents();
    m.RestartSlideshow();
    vb::ignoringErrors([&] { m.cmdNext->setFocus(); });
}

void CaptureCommands::cmdPrint_Click()
{
    auto& g = G();
    const bool movie = g.MovieShown;
    PrintBegin();
    try {
        if (movie) {
            vb::DoEvents();
            frameCapture.FramePrepare(FrameVariant::Print);
        }
        int copies = 0;
        if (!askCopies(&m, copies)) {
            if (movie) {
                frameCapture.FrameCancel(FrameVariant::Print);
                m.cmdGrab->setEnabled_(true);
            }
        } else {
            if (movie) {
                frameCapture.FrameCapture(FrameVariant::Print,
                                          [this](const vb::Picture& frame) { m.ImgWall->setPicture(frame); });
                m.cmdGrab->setEnabled_(true);
            } else {
                m.ImgWall->setPicture(m.ImgEgg->Picture());
            }
            PrintCopies(m.ImgWall->Picture(), copies, g.ShownType == QLatin1String("PPT"));
        }
    } catch (const std::exception&) {
        // The end steps below; a movie paused for the dialog stays paused.
        if (movie)
            m.cmdGrab->setEnabled_(true);
    }
    PrintEnd();
}

void CaptureCommands::mnuCropPrint_Click()
{
    auto& g = G();
    const bool movie = g.MovieShown;
    PrintBegin();
    try {
        int copies = 0;
        if (askCopies(&m, copies)) {
            // The area as the screen shows it; a movie is not paused for it.
            vb::Control<QWidget>* ctl = movie ? static_cast<vb::Control<QWidget>*>(m.MediaPlayer1)
                                              : static_cast<vb::Control<QWidget>*>(m.ImgEgg);
            m.ImgWall->setPicture(CaptureArea(ctl));
            vb::DoEvents();
            PrintCopies(m.ImgWall->Picture(), copies, false);
        }
    } catch (const std::exception&) {
    }
    if (movie)
        m.cmdGrab->setEnabled_(true);
    PrintEnd();
}

void FrmFull::mnuPrint_Click()
{
    MainWindow& m = mainWindow();
    m.PauseSlideshow();
    // Any failure ends the command quietly, the slideshow left stopped.
    try {
        int copies = 0;
        if (!askCopies(this, copies))
            return;
        for (int i = 1; i <= copies; ++i)
            PrintPicture(ImgEgg->Picture());
    } catch (const std::exception&) {
        return;
    }
    m.RestartSlideshow();
}

} // namespace vedral
