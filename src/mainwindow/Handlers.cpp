// Handlers of the main window that the start-up raises. The folder browsing, view and keyboard code
// fills in the rest of their behaviour.
#include "core/Messages.h"
#include "core/State.h"
#include "imagelist/frmList.h"
#include "mainwindow/TypeFilter.h"
#include "mainwindow/frmMain.h"
#include "runtime/Globals.h"
#include "thumbindex/frmIndex.h"
#include "view/frmFull.h"

#include <QApplication>

namespace vedral {

void FrmMain::Chkcicle_Click()
{
    auto& g = G();
    g.CycleOn = ChkCicle->Value() == 1;
    if (g.CycleOn) {
        TimerImage->setInterval(g.SlideSeconds * 1000);
        TimerImage->setEnabled(true);
    } else {
        TimerImage->setInterval(0);
        TimerImage->setEnabled(false);
    }
}

void FrmMain::chkAnim_Click() { G().AnimOn = chkAnim->Value() == 1; }

void FrmMain::ChkAuto_Click() { G().AutoPlay = ChkAuto->Value() == 1; }

void FrmMain::Option1_Click(int Index)
{
    (void)Index;
    if (!OptionClickOn)
        return;
}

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

void FrmMain::HScroll1_Change()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    g.SlideSeconds = HScroll1->Value();
    txtTime->setText(QString::number(g.SlideSeconds));
}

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

void FrmMain::cmdHelp_Click() { ShowHelp(0, 0); }

void FrmMain::Form_KeyDown(int& KeyCode, int Shift)
{
    (void)KeyCode;
    (void)Shift;
}

void FrmMain::Form_Resize()
{
    if (SkipResize) {
        SkipResize = false;
        return;
    }
    if (WindowState() == vb::vbMinimized)
        return;
    WebBrowser1->setHeight(Height() - 2850 - 710);
    WebBrowser1->setWidth(Width() - 200);
    FraFondoTop->setWidth(Width());
    FraFondoBot->setWidth(Width());
    FraFondoBot->setTop(Height() - 690);
    Frame1->setLeft(Width() > 5870 ? (Width() - Frame1->Width()) / 2 - 50 : 0);
    PlaceStatusBar();
}

void FrmMain::Form_Unload(int& Cancel)
{
    (void)Cancel;
    auto& g = G();
    g.IndexAbort = true;
    g.AppClosing = true;
    // Every other window goes with the main window.
    const auto forms = vb::Form::loadedForms();
    for (vb::Form* f : forms)
        if (f != this)
            f->Unload(vb::vbAppWindows);
    QCoreApplication::exit(0);
}

} // namespace vedral
