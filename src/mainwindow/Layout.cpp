// Layout of the main window on every resize, and the companion windows that follow it.
#include "core/State.h"
#include "imagelist/frmList.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"
#include "runtime/Units.h"
#include "thumbindex/frmIndex.h"
#include "view/PictureDisplay.h"

#include <exception>

namespace vedral {

namespace {

constexpr float kMinWidth = 5870, kMinHeight = 3500;

// Each step of the resize stands alone: one that fails is skipped and the next one runs.
template <class F>
void step(F&& f)
{
    try {
        f();
    } catch (const std::exception& e) {
        qWarning("Main window layout: a step failed: %s", e.what());
    }
}

// Hides the association dialog with the minimised main window and shows it again on restore.
void layoutShowLinkWindow(bool visible)
{
    for (vb::Form* f : vb::Form::loadedForms())
        if (f->Name() == QLatin1String("TechLink") && f->IsLoaded()) {
            if (visible)
                f->show();
            else
                f->Hide();
        }
}

void hideCompanions()
{
    auto& g = G();
    if (g.IndexOpen) {
        g.IndexHiddenByMinimize = true;
        step([] {
            if (frmIndexLoaded())
                frmIndex().Hide();
        });
    }
    if (g.ListWindowOpen)
        step([] {
            if (frmListLoaded())
                frmList().Hide();
        });
    if (g.LinkWindowOpen)
        step([] { layoutShowLinkWindow(false); });
}

void showCompanions()
{
    auto& g = G();
    // Only an index window that the minimise hid comes back; one the user closed stays closed. They
    // come back without taking the focus from the window the user restored.
    if (g.IndexOpen && g.IndexHiddenByMinimize) {
        g.IndexHiddenByMinimize = false;
        step([] {
            if (frmIndexLoaded())
                frmIndex().show();
        });
    }
    if (g.ListWindowOpen)
        step([] {
            if (frmListLoaded())
                frmList().show();
        });
    if (g.LinkWindowOpen)
        step([] { layoutShowLinkWindow(true); });
}

} // namespace

void FrmMain::Form_Resize()
{
    auto& g = G();
    switch (WindowState()) {
    case vb::vbMinimized: hideCompanions(); return;
    case vb::vbMaximized:
        vb::Screen().setMousePointer(vb::vbHourglass);
        setViewScaling({});
        if (!Option1[1]->Value())
            step([&] { Adatta_Image(g.MovieShown ? QString() : QStringLiteral("ImgEgg")); });
        showCompanions();
        vb::Screen().setMousePointer(vb::vbDefault);
        break;
    default:
        vb::Screen().setMousePointer(vb::vbHourglass);
        setViewScaling({});
        if (g.MovieShown) {
            // The player keeps its size in a normal window: "Fit win" no longer holds.
            if (Option1[0]->Value())
                Option1[0]->setValue(false);
        } else if (!Option1[1]->Value()) {
            step([&] { Adatta_Image(QStringLiteral("ImgEgg")); });
        }
        showCompanions();
        vb::Screen().setMousePointer(vb::vbDefault);
        break;
    }

    // The resize that code causes itself does no layout.
    if (SkipResize) {
        SkipResize = false;
        return;
    }
    if (Height() < kMinHeight) {
        SkipResize = true;
        setHeight(kMinHeight);
        vb::DoEvents();
    }
    if (Width() < kMinWidth) {
        SkipResize = true;
        setWidth(kMinWidth);
        vb::DoEvents();
    }
    SkipResize = false;
    ++layoutCount;

    // Keep the window inside the work area. The comparison is with the work area's size, whatever its top.
    // A platform that reports no work area (all 0) cuts nothing, and the minimum size wins over the cut,
    // or the two rules would resize each other for ever. A maximised window is the window manager's to
    // place: a cut would undo the maximise.
    const bool maximised = WindowState() == vb::vbMaximized;
    if (!maximised && g.WorkHeight > 0 && Top() + Height() > g.WorkHeight && g.WorkHeight - Top() >= kMinHeight)
        setHeight(g.WorkHeight - Top());
    if (!maximised && g.WorkWidth > 0 && Left() + Width() > g.WorkWidth && g.WorkWidth - Left() >= kMinWidth)
        setWidth(g.WorkWidth - Left());

    const float marginX = 100;
    const float marginY = ImgEgg->Top() + 120;
    // The browser control fills the view area.
    WebBrowser1->setHeight(Height() - 2850 - 710);
    WebBrowser1->setWidth(Width() - 200);
    if (g.MovieShown)
        step([&] { Centra_Image(MediaPlayer1); });

    display_->RefitAfterResize(marginX, marginY);
    vb::DoEvents();

    FraFondoTop->setWidth(Width());
    FraFondoBot->setWidth(Width());
    FraFondoBot->setTop(Height() - 690);
    if (Width() > kMinWidth)
        Frame1->setLeft((Width() - Frame1->Width()) / 2 - 50);
    else
        Frame1->setLeft(0);

    vb::DoEvents();
    step([&] { Centra_Image(ImgEgg); });
    vb::DoEvents();
    PlaceStatusBar();
    vb::DoEvents();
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
