#include "imagelist/frmList.h"
#include "core/State.h"

namespace vedral {

namespace {
vb::FormRef<FrmList> g_frmList;
}

FrmList& frmList() { return g_frmList(); }
bool frmListLoaded() { return g_frmList.IsLoaded(); }

FrmList::FrmList() : vb::Form(QStringLiteral("frmList"))
{
    setWindowFlags(Qt::Tool);
    HelpContextID = 103;
}

void FrmList::Form_Load() { setCaption(QStringLiteral(" Vedral ")); }

void FrmList::Form_QueryUnload(int& Cancel, int UnloadMode)
{
    (void)UnloadMode;
    if (!G().AppClosing) {
        Cancel = 1;
        G().ListWindowOpen = false;
        hide();
    }
}

} // namespace vedral
