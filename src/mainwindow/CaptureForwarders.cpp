// The main window's capture commands, handed to the parts that carry them out, and what those parts ask of
// the window's own state.
#include "mainwindow/frmMain.h"
#include "operations/CaptureCommands.h"
#include "operations/MovieFrameCapture.h"
#include "runtime/VbError.h"

namespace vedral {

void FrmMain::mnuClipboard_Click() { cmdClip_Click(); }
void FrmMain::cmdClip_Click() { captures_->cmdClip_Click(); }
void FrmMain::cmdPrint_Click() { captures_->cmdPrint_Click(); }
void FrmMain::mnuCropPrint_Click() { captures_->mnuCropPrint_Click(); }
void FrmMain::mnuWall_Click() { captures_->mnuWall_Click(); }
void FrmMain::mnuRemoveWall_Click() { captures_->mnuRemoveWall_Click(); }
void FrmMain::mnuGrab_Click() { cmdGrab_Click(); }
void FrmMain::cmdGrab_Click() { captures_->cmdGrab_Click(); }
void FrmMain::mnuCropClip_Click() { captures_->mnuCropClip_Click(); }
void FrmMain::mnuCropSave_Click() { captures_->mnuCropSave_Click(); }
void FrmMain::Copia_Area(const QString& Path, vb::Control<QWidget>* Ctl) { captures_->Copia_Area(Path, Ctl); }
void FrmMain::Cattura_Fotogramma(FrameVariant Variant, const FrameHandOver& HandOver)
{
    frameCapture_->Cattura_Fotogramma(Variant, HandOver);
}

} // namespace vedral
