// The main window's image list commands.
#include "core/State.h"
#include "imagelist/frmList.h"
#include "mainwindow/frmMain.h"
#include "runtime/VbError.h"

namespace vedral {

void FrmMain::cmdAdd_Click()
{
    PauseSlideshow();
    frmList().Inserisci_Lista(G().CurFolder + QLatin1Char('/') + G().CurFile);
    cmdList->setEnabled_(true);
    RestartSlideshow();
}

void FrmMain::mnuRemove_Click()
{
    // Built once, so the list and the index mark get the same path.
    const QString path = G().CurFolder + QLatin1Char('/') + G().CurFile;
    frmList().RemoveFromList(path);
    MarkInIndex(path, false);
}

void FrmMain::cmdList_Click()
{
    PauseSlideshow();
    frmList().Show();
    // An error in this block skips its remaining statements, yet the slideshow still restarts.
    vb::ignoringErrors([] {
        frmList().activateWindow();
        frmList().cmdSave->setFocus();
        // Form_Resize hides and shows the list window with the main window only while this is set.
        G().ListWindowOpen = true;
    });
    RestartSlideshow();
}

void FrmMain::mnuGlobal_Click() { cmdList_Click(); }

void FrmMain::wireImageList()
{
    cmdList->Click = [this] { cmdList_Click(); };
}

} // namespace vedral
