// Layout of the main window on every resize.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::Form_Resize()
{
    if (SkipResize) {
        SkipResize = false;
        return;
    }
    if (WindowState() == vb::vbMinimized)
        return;
    WebBrowser1->setHeight(Height() - 2850 - 710);
    WebBrowser1->setWidth(Width() - 200);
    FraFondoTop->setWidth(Width());
    FraFondoBot->setWidth(Width());
    FraFondoBot->setTop(Height() - 690);
    Frame1->setLeft(Width() > 5870 ? (Width() - Frame1->Width()) / 2 - 50 : 0);
    PlaceStatusBar();
}

void FrmMain::PlaceStatusBar()
{
    float sum = LabNum->Width() + LabFil->Width() + LabSiz->Width() + LabPix->Width() + LabZoom->Width();
    float l = (FraFondoBot->Width() - sum) / 2 - 60;
    if (l < 0)
        l = 0;
    LabNum->setLeft(l);
    LabFil->setLeft(LabNum->Left() + LabNum->Width());
    ImgTyp->setLeft(LabFil->Left() + 50);
    LabSiz->setLeft(LabFil->Left() + LabFil->Width());
    LabPix->setLeft(LabSiz->Left() + LabSiz->Width());
    LabZoom->setLeft(LabPix->Left() + LabPix->Width());
}

} // namespace vedral
