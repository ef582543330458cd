// The main window's keys.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::Form_KeyDown(int& KeyCode, int Shift)
{
    (void)KeyCode;
    (void)Shift;
}

} // namespace vedral
