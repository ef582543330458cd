// Type-filter change and the program-wide refresh.
#include "mainwindow/TypeFilter.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::CboType_Click()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    const QString text = CboType->Text();
    g.TypeIndex = CboType->ListIndex();
    for (const auto& e : TypeFilterTable) {
        if (text.contains(QString::fromLatin1(e.key))) {
            g.TypeKey = QString::fromLatin1(e.key);
            break;
        }
    }
    g.LastTypeText = text;
    Carica_ListaImages(QString());
}

} // namespace vedral
