// Stepping and the slideshow.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

#include <QGuiApplication>

namespace vedral {

namespace {

FrmMain::ShellOpenKind g_lastShellOpen = FrmMain::ShellOpenKind::None;

} // namespace

void FrmMain::noteShellOpen(ShellOpenKind kind) { g_lastShellOpen = kind; }

FrmMain::ShellOpenKind FrmMain::lastShellOpen() { return g_lastShellOpen; }

bool FrmMain::SlideTickSkipped() const
{
    // Another program's window cannot be told apart reliably (not at all on Wayland): while a presentation
    // or a folder the program opened may be in front, and Vedral is not, the slideshow waits.
    if (g_lastShellOpen != ShellOpenKind::Presentation && g_lastShellOpen != ShellOpenKind::Folder)
        return false;
    const bool active = AppActiveProbe ? AppActiveProbe()
                                       : QGuiApplication::applicationState() == Qt::ApplicationActive;
    return !active;
}

void FrmMain::PauseSlideshow()
{
    TimerImage->setInterval(0);
    TimerImage->setEnabled(false);
}

void FrmMain::RestartSlideshow()
{
    const auto& g = G();
    if (!g.CycleOn)
        return;
    TimerImage->setInterval(g.SlideSeconds * 1000);
    TimerImage->setEnabled(true);
}

void FrmMain::cmdNext_Click()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    if (g.FullScreenOn)
        g.FullScreenOn = false;
    Mostra_Image(false, QString(), QString(), false, 0);
}

void FrmMain::cmdBack_Click()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    if (g.FullScreenOn)
        g.FullScreenOn = false;
    Mostra_Image(true, QString(), QString(), false, 0);
}

void FrmMain::Chkcicle_Click()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    if (ChkCicle->Value() == 1) {
        TimerImage->setInterval(g.SlideSeconds * 1000);
        TimerImage->setEnabled(true);
        g.CycleOn = true;
    } else {
        TimerImage->setInterval(0);
        TimerImage->setEnabled(false);
        g.CycleOn = false;
    }
}

void FrmMain::HScroll1_Change()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    if (!g.EventsOn)
        return;
    g.SlideSeconds = HScroll1->Value();
    txtTime->setText(QString::number(g.SlideSeconds));
    // The enabled state stays: a stopped slideshow stays stopped.
    TimerImage->setInterval(g.SlideSeconds * 1000);
}

void FrmMain::TimerImage_Timer()
{
    const auto& g = G();
    if (SlideTickSkipped())
        return;
    const bool empty = g.FileList.size() - 1 < 2 && (g.FileList.isEmpty() || g.FileList[0].isEmpty());
    if (empty)
        return;
    Mostra_Image(false, QString(), QString(), false, 0);
    vb::DoEvents();
}

void FrmMain::Frame1_Click() { RestartSlideshow(); }

} // namespace vedral
