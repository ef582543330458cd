// The main window's help button and its end: the preferences are saved and every window goes.
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "imagelist/frmList.h"
#include "mainwindow/frmMain.h"
#include "platform/SettingsStore.h"
#include "runtime/Globals.h"
#include "runtime/Units.h"
#include "runtime/VbError.h"
#include "thumbindex/frmIndex.h"

#include <QApplication>
#include <QPointer>

namespace vedral {

using vb::ignoringErrors;

void FrmMain::cmdHelp_Click() { ShowHelp(0, 0); }

void FrmMain::Form_Unload(int& Cancel)
{
    (void)Cancel; // the main window always closes
    auto& g = G();
    ignoringErrors([&] { g.IndexAbort = true; });
    ignoringErrors([&] { g.FileList = QStringList{QString()}; });
    ignoringErrors([] { vb::DoEvents(); });
    ignoringErrors([] {
        if (frmListLoaded())
            frmList().setVisible(false);
        if (frmIndexLoaded())
            frmIndex().setVisible(false);
    });
    ignoringErrors([&] {
        if (g.MovieShown) {
            // Lets go of the movie file.
            MediaPlayer1->StopPlay();
            MediaPlayer1->setVisible_(false);
            MediaPlayer1->setMovieFile(QString());
        }
    });
    ignoringErrors([this] {
        setVisible(false);
        vb::DoEvents();
    });
    // A failing save skips the rest of the saving; the program ends all the same.
    ignoringErrors([this] { SaveSettings(); });
    Ending = true;
    // Ends the event loop and every loop nested in it (a modal box still open returns at once).
    if (mainLoopRunning_)
        QCoreApplication::exit(0);
}

void FrmMain::SaveSettings()
{
    auto& g = G();
    auto& store = settingsStore();
    // One write at the end: killed at any moment, the file holds the old settings or the new ones, whole.
    SettingsBatch batch(store);
    windowSeam().saveImageList();
    vb::DoEvents();

    const QString section = QStringLiteral("UserDef");
    store.SaveSetting(section, QStringLiteral("xTime"), QString::number(g.SlideSeconds));
    store.SaveSetting(section, QStringLiteral("Path"), g.CurFolder);
    store.SaveSetting(section, QStringLiteral("iTyp"), QString::number(g.TypeIndex));
    store.SaveSetting(section, QStringLiteral("cicle"), QString::number(ChkCicle->Value()));
    store.SaveSetting(section, QStringLiteral("savDir"), g.SaveFolder);
    store.SaveSetting(section, QStringLiteral("frmMainLeft"), vb::singleText(Left()));
    store.SaveSetting(section, QStringLiteral("frmMainTop"), vb::singleText(Top()));
    store.SaveSetting(section, QStringLiteral("opt1i0"),
                      Option1[0]->Value() ? QStringLiteral("-1") : QStringLiteral("0"));
    store.SaveSetting(section, QStringLiteral("swAnim"),
                      chkAnim->Value() == 1 ? QStringLiteral("True") : QStringLiteral("False"));
    batch.commit();

    g.AppClosing = true;
    vb::DoEvents();

    // In load order; an unload may take other windows with it, so each is looked at again first.
    std::vector<QPointer<vb::Form>> others;
    for (vb::Form* f : vb::Form::loadedForms())
        if (f->Name() != Name())
            others.emplace_back(f);
    for (const QPointer<vb::Form>& f : others) {
        if (!f || !f->IsLoaded())
            continue;
        f->Unload(vb::vbAppWindows);
        vb::DoEvents();
    }
}

} // namespace vedral
