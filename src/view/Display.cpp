// The display operation: shows a file in the view area by its type.
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"

namespace vedral {

void FrmMain::Mostra_Image(bool Back, const QString& FileName, const QString& Source, bool FullPath,
                           double StartPos)
{
    (void)Back;
    (void)Source;
    (void)FullPath;
    (void)StartPos;
    auto& g = G();
    if (g.FileList.isEmpty() || g.FileList[0].isEmpty())
        return;
    if (!FileName.isEmpty()) {
        g.CurFile = FileName;
        g.CurIndex = static_cast<int>(g.FileList.indexOf(FileName));
    } else {
        g.CurIndex = (g.CurIndex + 1) % static_cast<int>(g.FileList.size());
        g.CurFile = g.FileList[g.CurIndex];
    }
    setCaption(QStringLiteral(" ") + g.CurFile + QStringLiteral("  - Vedral "));
}

void FrmMain::ClearView()
{
    ImgEgg->hide();
    ImgEgg->setPicture(vb::Picture());
    WebBrowser1->hide();
    MediaPlayer1->hide();
}

QString FrmMain::MovieFileOfPlayer() const { return QString(); }

} // namespace vedral
