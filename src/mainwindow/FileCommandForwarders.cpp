// The main window's file commands, handed to the part that carries them out.
#include "mainwindow/frmMain.h"
#include "operations/FileCommands.h"

namespace vedral {

void FrmMain::mnuMove_Click() { files_->mnuMove_Click(); }
void FrmMain::SFInfo_Click() { files_->SFInfo_Click(); }
void FrmMain::SFRename_Click() { files_->SFRename_Click(); }
void FrmMain::SFDelete_Click() { files_->SFDelete_Click(); }
void FrmMain::cmdSave_Click() { files_->cmdSave_Click(); }
void FrmMain::ShowMovieAgain(const QString& movie, double position, int state)
{
    files_->ShowMovieAgain(movie, position, state);
}
void FrmMain::BlankViewer() { files_->BlankViewer(); }
void FrmMain::ReloadIfShownFolder(const QString& folder) { files_->ReloadIfShownFolder(folder); }

} // namespace vedral
