// The file commands of the cell popup, waiting for their own code: each body is replaced where the command
// is built (image list, clipboard, copy, move, print, wallpaper, shell open and edit, rename, delete, info).
#include "thumbindex/frmIndex.h"

namespace vedral
{

void FrmIndex::mnuAdd_Click() {}
void FrmIndex::mnuRemove_Click() {}
void FrmIndex::mnuGlobal_Click() {}
void FrmIndex::mnuClipboard_Click() {}
void FrmIndex::mnuSave_Click() {}
void FrmIndex::mnuMove_Click() {}
void FrmIndex::mnuPrint_Click() {}
void FrmIndex::mnuWall_Click() {}
void FrmIndex::mnuRemoveWall_Click() {}
void FrmIndex::mnuShellOpen_Click() {}
void FrmIndex::mnuShellEdit_Click() {}
void FrmIndex::SFRename_Click() {}
void FrmIndex::SFDelete_Click() {}
void FrmIndex::SFInfo_Click() {}

} // namespace vedral
