// Drives and folder change.
#include "platform/Drives.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::Drive1_Change()
{
    if (!G().EventsOn)
        return;
}

void FrmMain::Dir1_Change()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    ++dirChangeCount;
    g.CurFolder = Dir1->Path();
    Carica_ListaImages(QString());
}

bool FrmMain::Testa_CDRom(const QString& path)
{
    return driveOf(path).type == DriveCDRom;
}

} // namespace vedral
