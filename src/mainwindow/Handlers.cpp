// The main window's help button and its end.
#include "core/Messages.h"
#include "core/State.h"
#include "imagelist/frmList.h"
#include "mainwindow/TypeFilter.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"
#include "thumbindex/frmIndex.h"
#include "view/frmFull.h"

#include <QApplication>
#include <QThread>

namespace vedral {

void FrmMain::cmdHelp_Click() { ShowHelp(0, 0); }

void FrmMain::Form_Unload(int& Cancel)
{
    (void)Cancel;
    auto& g = G();
    g.IndexAbort = true;
    g.AppClosing = true;
    // Every other window goes with the main window.
    const auto forms = vb::Form::loadedForms();
    for (vb::Form* f : forms)
        if (f != this)
            f->Unload(vb::vbAppWindows);
    // Ends the event loop; outside one (tests) nothing is left to end.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

} // namespace vedral
