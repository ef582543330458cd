// Stepping and the slideshow.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::Chkcicle_Click()
{
    auto& g = G();
    g.CycleOn = ChkCicle->Value() == 1;
    if (g.CycleOn) {
        TimerImage->setInterval(g.SlideSeconds * 1000);
        TimerImage->setEnabled(true);
    } else {
        TimerImage->setInterval(0);
        TimerImage->setEnabled(false);
    }
}

void FrmMain::HScroll1_Change()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    g.SlideSeconds = HScroll1->Value();
    txtTime->setText(QString::number(g.SlideSeconds));
}

} // namespace vedral
