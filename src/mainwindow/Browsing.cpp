// Drives and folder change: the drive list, the folder list, the parent button and the folder popup.
// Every way of opening a folder ends in Dir1_Change.
#include "core/Messages.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "platform/Drives.h"
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "platform/PopupMenus.h"
#include "platform/ShellLauncher.h"
#include "runtime/Globals.h"
#include "runtime/VbError.h"

namespace vedral {

namespace {

// The name the handlers give a drive: its mount point, or the device of an optical drive without a disc.
QString driveKey(const DriveInfo& d) { return d.mountPoint.isEmpty() ? d.device : d.mountPoint; }

bool sameDrive(const DriveInfo& a, const DriveInfo& b)
{
    return a.mountPoint == b.mountPoint && a.device == b.device;
}

// The listed drive a text names: a drive list text, a mount point, the device of an optical drive without
// a disc, or else any absolute path (the volume that holds it). nullptr when no listed drive matches.
const DriveInfo* findDrive(const QList<DriveInfo>& list, const QString& text)
{
    for (const DriveInfo& d : list)
        if (d.listText() == text || (!text.isEmpty() && driveKey(d) == text))
            return &d;
    if (!text.startsWith(QLatin1Char('/')))
        return nullptr;
    const DriveInfo holder = driveOf(list, text);
    for (const DriveInfo& d : list)
        if (sameDrive(d, holder))
            return &d;
    return nullptr;
}

// The drive list's entry among the drives as they are now: the same volume, or the same device (an optical
// drive whose disc came or went). nullptr when it went away.
const DriveInfo* lookUp(const QList<DriveInfo>& list, const DriveInfo& entry)
{
    for (const DriveInfo& d : list)
        if (sameDrive(d, entry))
            return &d;
    if (!entry.device.isEmpty())
        for (const DriveInfo& d : list)
            if (d.device == entry.device)
                return &d;
    return nullptr;
}

// The clear-the-list step of a folder change: the list with no file.
void emptyFileList()
{
    auto& g = G();
    g.FileList = QStringList{QString()};
    g.ThumbFailed = {false};
}

} // namespace

bool FrmMain::Testa_CDPronto(const QString& DriveText)
{
    if (isNetworkPath(DriveText))
        return true;
    vb::Screen().setMousePointer(vb::vbHourglass);
    const QList<DriveInfo> list = drives().drives();
    const DriveInfo* d = findDrive(list, DriveText);
    if (!d)
        return false;
    return d->type != DriveCDRom || d->ready;
}

bool FrmMain::Testa_CDRom(const QString& path)
{
    const QList<DriveInfo> list = drives().drives();
    const DriveInfo* d = findDrive(list, path);
    return d && d->type == DriveCDRom;
}

QString FrmMain::DriveOfList() const { return driveKey(Drive1->driveInfo()); }

bool FrmMain::DriveListReady()
{
    // The list keeps the entry it was read with: an ejected disc leaves only its device, an unmounted volume
    // nothing, so the entry is looked up again among the drives as they are now.
    const DriveInfo entry = Drive1->driveInfo();
    if (entry.type == DriveNetwork)
        return true;
    vb::Screen().setMousePointer(vb::vbHourglass);
    const QList<DriveInfo> list = drives().drives();
    const DriveInfo* now = lookUp(list, entry);
    return now && (now->type != DriveCDRom || now->ready);
}

bool FrmMain::DrivePrompt(int error, const QString& drive)
{
    auto& g = G();
    vb::Screen().setMousePointer(vb::vbDefault);
    if (error == vb::ErrDeviceUnavailable)
        g.MsgText = QStringLiteral("Drive ") + drive + QLatin1Char(' ') + GetMsg(1002, QStringLiteral("Not Ready ..."));
    else
        g.MsgText = GetMsg(1003, QStringLiteral("Error reading Drive")) + QLatin1Char(' ') + drive;
    g.MsgStyle = 293;
    g.MsgAnswer = MsgBox(g.MsgText, g.MsgStyle);
    return g.MsgAnswer == vbRetry;
}

void FrmMain::RestoreDriveList(const QString& drive)
{
    auto& g = G();
    bool restored = false;
    const QList<DriveInfo> list = drives().drives();
    const DriveInfo* d = findDrive(list, drive);
    if (d && !d->label.isEmpty()) {
        try {
            Drive1->setDrive(drive);
            restored = true;
        } catch (const vb::VbError&) {
        }
    }
    if (!restored) {
        g.EventsOn = false;
        try {
            Drive1->setDrive(AppDrive);
        } catch (const vb::VbError&) {
        }
    }
    g.EventsOn = true;
}

void FrmMain::Drive1_Change()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    if (!g.EventsOn)
        return;
    vb::Screen().setMousePointer(vb::vbHourglass);
    g.IndexAbort = true;
    const DriveInfo entry = Drive1->driveInfo();
    const QString drive = driveKey(entry);
    for (;;) {
        int error = 0;
        try {
            if (!DriveListReady())
                throw vb::VbError(vb::ErrDeviceUnavailable);
            // The drive's root folder as it is mounted now; the folder change runs inside the assignment.
            const QList<DriveInfo> list = drives().drives();
            const DriveInfo* now = lookUp(list, entry);
            Dir1->setPath(driveKey(now ? *now : entry));
            break;
        } catch (const vb::VbError& e) {
            error = e.number();
        }
        if (!DrivePrompt(error, drive)) {
            RestoreDriveList(drive);
            return;
        }
    }
    vb::Screen().setMousePointer(vb::vbDefault);
}

void FrmMain::Drive1_Scroll()
{
    const QString shown = DriveOfList();
    if (shown == AppDrive)
        return;
    // Each assignment that changes the drive runs a folder change.
    try {
        Drive1->setDrive(AppDrive);
        Drive1->setDrive(shown);
    } catch (const vb::VbError&) {
    }
}

void FrmMain::Dir1_Change()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    if (!g.EventsOn)
        return;
    ++dirChangeCount;

    vb::Screen().setMousePointer(vb::vbHourglass);
    g.IndexAbort = true;
    ChkCicle->setValue(0); // its click switches the slideshow off
    vb::DoEvents();
    emptyFileList();
    setCaption(QStringLiteral(" Vedral"));
    UrlBusy = true;
    CboURL->setText(Dir1->Path());

    try {
        if (KeepPlayer) {
            KeepPlayer = false;
        } else {
            MediaPlayer1->hide();
            MediaPlayer1->StopPlay();
            MediaPlayer1->setMovieFile(QString());
        }
    } catch (const std::exception&) {
    }
    vb::DoEvents();

    // The folder list can walk into another volume; the drive list, read again, follows it to the open
    // folder's volume.
    g.EventsOn = false;
    try {
        Drive1->Refresh();
        Drive1->setDrive(Dir1->Path());
    } catch (const vb::VbError&) {
    }
    g.EventsOn = true;
    const QString drive = DriveOfList();

    auto endChange = [&] {
        WorkPath.clear();
        g.EventsOn = true;
        UrlBusy = false;
        vb::Screen().setMousePointer(vb::vbDefault);
    };

    bool sameFolder = false;
    try {
        // Readiness; Retry tests again, Cancel ends the change with the list empty.
        while (!drive.isEmpty() && !DriveListReady()) {
            if (!DrivePrompt(vb::ErrDeviceUnavailable, Drive1->Drive())) {
                endChange();
                return;
            }
        }
        WorkPath = Dir1->Path();
        vb::DoEvents();
        if (WorkPath == g.CurFolder) {
            sameFolder = true;
            if (g.IndexLoading) {
                // An interrupted thumbnail build is completed through the refresh.
                g.IndexAbort = true;
                emptyFileList();
                cmdRefr_Click();
            }
        }
    } catch (const vb::VbError&) {
        // No message: the drive list goes back to a drive that can be read.
        vb::Screen().setMousePointer(vb::vbDefault);
        const QList<DriveInfo> list = drives().drives();
        const DriveInfo* d = findDrive(list, driveKey(driveOf(WorkPath)));
        try {
            if (!d || d->label.isEmpty()) {
                g.EventsOn = false;
                Drive1->setDrive(AppDrive);
                g.EventsOn = true;
                ChkCicle->SetFocus();
            } else if (drive != AppDrive) {
                Drive1->setDrive(AppDrive);
                Drive1->setDrive(drive);
            }
        } catch (const vb::VbError&) {
        }
        endChange();
        return;
    }

    if (!sameFolder) {
        // A new folder; an error from here ends the change with the list as far as it was built.
        try {
            g.CurFolder = WorkPath;
            if (g.CurFolder.size() > 1 && g.CurFolder.endsWith(QLatin1Char('/')))
                g.CurFolder.chop(1);
            g.GrabFolder = g.CurFolder;
            ListFolder = g.CurFolder;
            g.IndexAbort = true;
            emptyFileList();
            vb::DoEvents();
            hideIndexGrid();
            if (g.SkipUrlInsert)
                g.SkipUrlInsert = false;
            else
                Inserisci_URL(WorkPath);
            ZoomPercent = 0;
            FitPercent = 0;
            Carica_ListaImages(QString());
            vb::DoEvents();
            try {
                g.IndexPage = 0;
                requestIndexPage();
            } catch (const std::exception&) {
            }
            vb::DoEvents();
        } catch (const std::exception&) {
        }
    }

    vb::DoEvents();
    endChange();
    RestartSlideshow();
}

void FrmMain::cmdUp_Click()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    g.IndexAbort = true;
    // The entry one above the highlighted one: the parent of the open folder; at the root there is none.
    try {
        Dir1->setPath(Dir1->List(Dir1->ListIndex() - 1));
    } catch (const vb::VbError&) {
    }
    CboType->SetFocus();
}

void FrmMain::Dir1_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    (void)X;
    (void)Y;
    PauseSlideshow(); // not restarted here
    if (Button == 2)
        PopupMenu(DIRPOPUP, DIRPOPUP.find(QStringLiteral("mnuDirOpen")), this);
}

void FrmMain::mnuDirOpen_Click()
{
    try {
        Dir1->setPath(Dir1->List(Dir1->ListIndex()));
    } catch (const vb::VbError&) {
        // The folder went away since the list was read: show what is there now.
        Dir1->Refresh();
    }
}

void FrmMain::mnuDirExpl_Click()
{
    QString folder;
    try {
        folder = Dir1->List(Dir1->ListIndex());
    } catch (const vb::VbError&) {
        folder = Dir1->Path();
    }
    // No message when the desktop cannot open it; only the answer is kept.
    ExploreShellResult = shellLauncher().ShellExecute(QStringLiteral("Explore"), folder);
    if (ExploreShellResult > 32)
        noteShellOpen(ShellOpenKind::Folder);
}

void FrmMain::hideIndexGrid()
{
    if (IndexGridHider)
        IndexGridHider();
}

void FrmMain::requestIndexPage()
{
    // Closed by a yield of the change that asks: the index window is gone and must not be made anew.
    if (G().AppClosing || !IsLoaded())
        return;
    if (IndexPageBuilder)
        IndexPageBuilder();
}

} // namespace vedral
