// Animation, autoplay and movie commands.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::chkAnim_Click() { G().AnimOn = chkAnim->Value() == 1; }

void FrmMain::ChkAuto_Click() { G().AutoPlay = ChkAuto->Value() == 1; }

} // namespace vedral
