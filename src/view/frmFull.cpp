#include "view/frmFull.h"

namespace vedral {

namespace {
vb::FormRef<FrmFull> g_frmFull;
}

FrmFull& frmFull() { return g_frmFull(); }
bool frmFullLoaded() { return g_frmFull.IsLoaded(); }

FrmFull::FrmFull() : vb::Form(QStringLiteral("frmFull"))
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    KeyPreview = true;
}

void FrmFull::Form_Load() {}

} // namespace vedral
