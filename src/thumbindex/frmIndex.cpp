#include "thumbindex/frmIndex.h"
#include "core/State.h"
#include "mainwindow/Icons.h"
#include "mainwindow/frmMain.h"

namespace vedral {

namespace {
vb::FormRef<FrmIndex> g_frmIndex;
}

FrmIndex& frmIndex() { return g_frmIndex(); }
bool frmIndexLoaded() { return g_frmIndex.IsLoaded(); }

FrmIndex::FrmIndex() : vb::Form(QStringLiteral("frmIndex"))
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowIcon(appIcon());
    KeyPreview = true;
    HelpContextID = 102;
}

void FrmIndex::Form_Load()
{
    setCaption(QStringLiteral(" Vedral"));
    // Beside the main window, sharing its top edge.
    FrmMain& m = frmMain();
    Move(m.Left() + 5870 - 5, m.Top(), 6090, 8580);
}

void FrmIndex::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    (void)UnloadMode;
    // Closing only hides it, until the program ends.
    if (!G().AppClosing) {
        Cancel = 1;
        G().IndexOpen = false;
        hide();
    }
}

} // namespace vedral
