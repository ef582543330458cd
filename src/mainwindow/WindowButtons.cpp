// The toolbar buttons that open the other windows, and the two handler families that nearly every
// control of the main window shares: the default pointer on a mouse move, and drops.
#include "core/State.h"
#include "core/WindowSeam.h"
#include "mainwindow/TechCre.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"
#include "thumbindex/frmIndex.h"

namespace vedral {

using vb::ignoringErrors;

void FrmMain::cmdAbout_Click()
{
    if (G().CropMode)
        EndCropMode();
    PauseSlideshow();
    techCre().Show(vb::vbModal);
    // The program may have ended while the box was open.
    if (Ending || G().AppClosing)
        return;
    RestartSlideshow();
}

void FrmMain::cmdIndex_Click()
{
    auto& g = G();
    ignoringErrors([&] { g.IndexAbort = false; });
    if (g.IndexLoading != 0) {
        // A thumbnail build was interrupted: the page is built again from a refreshed folder.
        ignoringErrors([&] { g.IndexOpen = true; });
        ignoringErrors([this] { hideIndexGrid(); });
        ignoringErrors([] { frmIndex().setVisible(true); });
        ignoringErrors([this] { cmdRefr_Click(); });
        return;
    }
    ignoringErrors([] { frmIndex().setVisible(true); });
    ignoringErrors([&] {
        if (g.IndexOpen)
            frmIndex().SetFocus();
        else
            g.IndexOpen = true;
    });
    ignoringErrors([] { frmIndex().Show(); });
}

void FrmMain::cmdLink_Click()
{
    if (G().CropMode)
        EndCropMode();
    G().IndexAbort = true;
    windowSeam().openLinkWindow();
}

void FrmMain::FraFondoTop_DblClick() { Form_DblClick(); }
void FrmMain::Frame1_DblClick() { Form_DblClick(); }

void FrmMain::ResetPointer()
{
    if (!G().CropMode)
        vb::Screen().setMousePointer(vb::vbDefault);
}

void FrmMain::Form_MouseMove(int, int, float, float) { ResetPointer(); }

// The one drop handler of the system does the work.
void FrmMain::HandleDrop(vb::DataObject& Data) { HandleDropData(Data); }

} // namespace vedral
