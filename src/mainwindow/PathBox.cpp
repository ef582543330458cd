// The path box and its history.
#include "platform/SettingsStore.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::Carica_URL()
{
    // The path history, newest first; the first empty value ends it.
    CboURL->Clear();
    for (int i = 0; i <= 40; ++i) {
        const QString v = settingsStore().GetSetting(QStringLiteral("URL"), QString::number(i), QString());
        if (v.isEmpty())
            break;
        CboURL->AddItem(v);
    }
}

} // namespace vedral
