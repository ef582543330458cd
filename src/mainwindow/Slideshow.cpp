// Stepping and the slideshow.
#include "mainwindow/Slideshow.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

namespace {

FrmMain::ShellOpenKind g_lastShellOpen = FrmMain::ShellOpenKind::None;

} // namespace

void FrmMain::noteShellOpen(ShellOpenKind kind) { g_lastShellOpen = kind; }

FrmMain::ShellOpenKind FrmMain::lastShellOpen() { return g_lastShellOpen; }

bool Slideshow::SlideTickSkipped() const
{
    // Another program's window cannot be told apart reliably (not at all on Wayland): while a presentation
    // or a folder the program opened may be in front, and Vedral is not, the slideshow waits.
    if (g_lastShellOpen != FrmMain::ShellOpenKind::Presentation && g_lastShellOpen != FrmMain::ShellOpenKind::Folder)
        return false;
    return !windowSeam().appActive();
}

void Slideshow::PauseSlideshow()
{
    m.TimerImage->setInterval(0);
    m.TimerImage->setEnabled(false);
}

void Slideshow::RestartSlideshow()
{
    const auto& g = G();
    if (!g.CycleOn)
        return;
    m.TimerImage->setInterval(g.SlideSeconds * 1000);
    m.TimerImage->setEnabled(true);
}

void Slideshow::cmdNext_Click()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    if (g.FullScreenOn)
        g.FullScreenOn = false;
    m.Mostra_Image(false, QString(), QString(), false, 0);
}

void Slideshow::cmdBack_Click()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    if (g.FullScreenOn)
        g.FullScreenOn = false;
    m.Mostra_Image(true, QString(), QString(), false, 0);
}

void Slideshow::Chkcicle_Click()
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();
    if (m.ChkCicle->Value() == 1) {
        m.TimerImage->setInterval(g.SlideSeconds * 1000);
        m.TimerImage->setEnabled(true);
        g.CycleOn = true;
    } else {
        m.TimerImage->setInterval(0);
        m.TimerImage->setEnabled(false);
        g.CycleOn = false;
    }
}

void Slideshow::HScroll1_Change()
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();
    if (!g.EventsOn)
        return;
    g.SlideSeconds = m.HScroll1->Value();
    m.txtTime->setText(QString::number(g.SlideSeconds));
    // The enabled state stays: a stopped slideshow stays stopped.
    m.TimerImage->setInterval(g.SlideSeconds * 1000);
}

void Slideshow::TimerImage_Timer()
{
    const auto& g = G();
    if (SlideTickSkipped())
        return;
    const bool empty = g.FileList.size() - 1 < 2 && (g.FileList.isEmpty() || g.FileList[0].isEmpty());
    if (empty)
        return;
    m.Mostra_Image(false, QString(), QString(), false, 0);
    vb::DoEvents();
}

} // namespace vedral
