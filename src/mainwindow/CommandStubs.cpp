// Commands of the main window that the keys, the viewer mouse and the crop popup call, waiting for
// their own code: each body is replaced where the command is built (file commands, clipboard, copy,
// print, grab, wallpaper, image list, index window, about box, area commands, panning, viewer popup).
#include "mainwindow/frmMain.h"

namespace vedral {

void FrmMain::cmdPrint_Click() {}
void FrmMain::cmdGrab_Click() {}
void FrmMain::mnuWall_Click() {}
void FrmMain::mnuRemoveWall_Click() {}

void FrmMain::mnuCropClip_Click() {}
void FrmMain::mnuCropPrint_Click() {}
void FrmMain::mnuCropSave_Click() {}

} // namespace vedral
