// The path box: the folder to open, typed or completed from the path history, and the history itself
// (settings section "URL", key "0" the newest).
#include "core/Messages.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "platform/Drives.h"
#include "platform/MessageBoxes.h"
#include "platform/SettingsStore.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"

#include <QDir>

namespace vedral {

namespace {

const QString kSection = QStringLiteral("URL");
constexpr int kLastKey = 40;

// Leading and trailing blanks only: a tab typed into a path stays part of it.
QString trimBlanks(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// A history entry as the completion offers it: the folder followed by the separator ("/" stays "/").
QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The drive of a path as the drive prompt names it: its mount point, or the device of an optical drive
// without a disc.
QString driveText(const QString& path)
{
    const DriveInfo d = driveOf(path);
    return d.mountPoint.isEmpty() ? d.device : d.mountPoint;
}

} // namespace

void FrmMain::Carica_URL()
{
    CboURL->Clear();
    int read = 0;
    for (int i = 0; i <= kLastKey; ++i) {
        const QString v = settingsStore().GetSetting(kSection, QString::number(i), QString());
        if (v.isEmpty())
            break;
        CboURL->AddItem(v);
        ++read;
    }
    CboURL->setText(G().CurFolder);
    CboURL->setSelStart(0);
    CboURL->setSelLength(CboURL->Text().size());
    UrlTypedLen = static_cast<int>(CboURL->Text().size());
    if (read > 0)
        cmdClear->setEnabled_(true);
}

void FrmMain::Inserisci_URL(const QString& Path)
{
    // Folders are the same only when spelled exactly alike: names differing in case are two folders.
    try {
        int key = 1;
        for (int i = 0; i < CboURL->ListCount(); ++i) {
            const QString entry = CboURL->List(i);
            if (entry != Path)
                settingsStore().SaveSetting(kSection, QString::number(key++), entry);
        }
        settingsStore().SaveSetting(kSection, QStringLiteral("0"), Path);
    } catch (const vb::VbError& e) {
        // A history that cannot be written must not stop the folder from opening.
        qWarning("Path history not saved: %s", e.what());
    }
    Carica_URL();
    cmdClear->setEnabled_(true);
}

void FrmMain::CboURL_Change()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    if (!g.EventsOn || UrlBusy)
        return;
    PauseSlideshow();

    // A shorter text means the user is deleting: nothing is completed.
    if (const int len = static_cast<int>(trimBlanks(CboURL->Text()).size()); len < UrlTypedLen) {
        UrlTypedLen = len;
        return;
    }
    UrlBusy = true;
    vb::DoEvents();
    // Keys typed during the yield are in the text now (their own changes were skipped): complete that text.
    const QString typed = trimBlanks(CboURL->Text()).toUpper();
    const int n = static_cast<int>(typed.size());
    if (n < UrlTypedLen) {
        UrlTypedLen = n;
        UrlBusy = false;
        return;
    }
    // One past the last entry reads "", whose candidate is the bare separator.
    for (int i = 0; i <= CboURL->ListCount(); ++i) {
        const QString candidate = withSeparator(CboURL->List(i));
        if (candidate.left(n).toUpper() == typed && candidate.toUpper() != typed) {
            CboURL->setText(candidate);
            CboURL->setSelStart(n);
            CboURL->setSelLength(static_cast<int>(candidate.size()) - n);
            UrlTypedLen = static_cast<int>(candidate.size());
            break;
        }
    }
    UrlBusy = false;
    vb::DoEvents();
}

void FrmMain::CboURL_Click()
{
    auto& g = G();
    if (!g.EventsOn)
        return;
    vb::Screen().setMousePointer(vb::vbHourglass);
    PauseSlideshow();
    WorkPath = CboURL->Text();
    // A relative path is read from the folder being browsed ("sub", "../other").
    if (!WorkPath.isEmpty() && !WorkPath.startsWith(QLatin1Char('/')) && !g.CurFolder.isEmpty())
        WorkPath = QDir::cleanPath(vb::joinPath(g.CurFolder, WorkPath));
    g.IndexAbort = true;
    g.EventsOn = false;
    UrlBusy = true;
    vb::DoEvents();

    // A path that cannot be opened: the box is emptied and nothing else changes.
    auto finalSteps = [&] {
        vb::Screen().setMousePointer(vb::vbDefault);
        g.EventsOn = true;
        UrlBusy = false;
        CboURL->setText(QString());
        if (g.IndexLoading)
            Dir1_Change();
        g.SkipUrlInsert = false;
    };

    const QString drive = driveText(WorkPath);
    // Retry runs the readiness test again after a drive that was not ready, the failing step otherwise.
    int at = 0;
    for (;;) {
        try {
            if (at <= 0) {
                at = 0;
                if (!Testa_CDPronto(WorkPath))
                    throw vb::VbError(vb::ErrDeviceUnavailable);
            }
            if (at <= 1) {
                at = 1;
                // The existence test; a network folder is left to the folder list.
                if (!isNetworkPath(WorkPath)) {
                    try {
                        vb::ChDir(WorkPath);
                    } catch (const vb::VbError&) {
                        finalSteps();
                        return;
                    }
                }
            }
            if (at <= 2) {
                at = 2;
                // The folder change must not add the folder: the box opened it.
                g.SkipUrlInsert = true;
                g.EventsOn = false;
                Drive1->setDrive(WorkPath);
                g.EventsOn = true;
            }
            at = 3;
            if (WorkPath != Dir1->Path())
                Dir1->setPath(WorkPath);
            else if (g.IndexLoading)
                Dir1_Change();
            break;
        } catch (const vb::VbError& e) {
            if (DrivePrompt(e.number(), drive)) {
                if (e.number() == vb::ErrDeviceUnavailable)
                    at = 0;
                continue;
            }
            RestoreDriveList(drive);
            finalSteps();
            return;
        }
    }

    vb::DoEvents();
    g.EventsOn = true;
    UrlBusy = false;
    g.SkipUrlInsert = false;
    RestartSlideshow();
    vb::Screen().setMousePointer(vb::vbDefault);
}

void FrmMain::CboURL_DropDown()
{
    PauseSlideshow();
    G().IndexAbort = true;
}

void FrmMain::CboURL_Scroll()
{
    PauseSlideshow();
    G().IndexAbort = true;
}

void FrmMain::cmdClear_Click()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    g.MsgText = GetMsg(10310, QStringLiteral("Clear Path box ?"));
    g.MsgStyle = 292;
    g.MsgAnswer = MsgBox(g.MsgText, g.MsgStyle);
    if (g.MsgAnswer == vbNo)
        return;
    cmdClear->setEnabled_(false);
    const int count = CboURL->ListCount();
    for (int i = 0; i < count; ++i) {
        // A key already gone from the store is simply not there to delete.
        try {
            settingsStore().DeleteSetting(kSection, QString::number(i));
        } catch (const vb::VbError&) {
        }
        CboURL->RemoveItem(0);
    }
}

} // namespace vedral
