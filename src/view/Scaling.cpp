// Scaling, zoom and centring.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::Option1_Click(int Index)
{
    (void)Index;
    if (!OptionClickOn)
        return;
}

} // namespace vedral
