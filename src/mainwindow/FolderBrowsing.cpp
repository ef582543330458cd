// Drives and folder change: the drive list, the folder list, the parent button and the folder popup.
// Every way of opening a folder ends in Dir1_Change.
#include "mainwindow/FolderBrowsing.h"
#include "core/Messages.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "platform/Drives.h"
#include "platform/MessageBoxes.h"
#include "platform/PopupMenus.h"
#include "platform/ShellLauncher.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"

namespace vedral {

namespace {

// The name the handlers give a drive: its mount point, or the device of an optical drive without a disc.
QString driveKey(const DriveInfo& d) { return d.mountPoint.isEmpty() ? d.device : d.mountPoint; }

bool sameDrive(const DriveInfo& a, const DriveInfo& b) { return a.mountPoint == b.mountPoint && a.device == b.device; }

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

bool FolderBrowsing::Testa_CDPronto(const QString& DriveText)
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

bool FolderBrowsing::Testa_CDRom(const QString& path)
{
    const QList<DriveInfo> list = drives().drives();
    const DriveInfo* d = findDrive(list, path);
    return d && d->type == DriveCDRom;
}

QString FolderBrowsing::DriveOfList() const { return driveKey(m.Drive1->driveInfo()); }

bool FolderBrowsing::DriveListReady()
{
    // The list keeps the entry it was read with: an ejected disc leaves only its device, an unmounted volume
    // nothing, so the entry is looked up again among the drives as they are now.
    const DriveInfo entry = m.Drive1->driveInfo();
    if (entry.type == DriveNetwork)
        return true;
    vb::Screen().setMousePointer(vb::vbHourglass);
    const QList<DriveInfo> list = drives().drives();
    const DriveInfo* now = lookUp(list, entry);
    return now && (now->type != DriveCDRom || now->ready);
}

bool FolderBrowsing::DrivePrompt(int error, const QString& drive)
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

void FolderBrowsing::RestoreDriveList(const QString& drive)
{
    auto& g = G();
    bool restored = false;
    const QList<DriveInfo> list = drives().drives();
    const DriveInfo* d = findDrive(list, drive);
    if (d && !d->label.isEmpty()) {
        try {
            m.Drive1->setDrive(drive);
            restored = true;
        } catch (const vb::VbError&) {
        }
    }
    if (!restored) {
        g.EventsOn = false;
        try {
            m.Drive1->setDrive(m.AppDrive);
        } catch (const vb::VbError&) {
        }
    }
    g.EventsOn = true;
}

void FolderBrowsing::Drive1_Change()
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();
    if (!g.EventsOn)
        return;
    vb::Screen().setMousePointer(vb::vbHourglass);
    g.IndexAbort = true;
    const DriveInfo entry = m.Drive1->driveInfo();
    const QString drive = driveKey(entry);
    for (;;) {
        int error = 0;
        try {
            if (!DriveListReady())
                throw vb::VbError(vb::ErrDeviceUnavailable);
            // The drive's root folder as it is mounted now; the folder change runs inside the assignment.
            const QList<DriveInfo> list = drives().drives();
            const DriveInfo* now = lookUp(list, entry);
            m.Dir1->setPath(driveKey(now ? *now : entry));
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

void FolderBrowsing::Drive1_Scroll()
{
    const QString shown = DriveOfList();
    if (shown == m.AppDrive)
        return;
    // Each assignment that changes the drive runs a folder change.
    try {
        m.Drive1->setDrive(m.AppDrive);
        m.Drive1->setDrive(shown);
    } catch (const vb::VbError&) {
    }
}

void FolderBrowsing::Dir1_Change()
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();
    if (!g.EventsOn)
        return;
    ++dirChangeCount_;

    vb::Screen().setMousePointer(vb::vbHourglass);
    g.IndexAbort = true;
    m.ChkCicle->setValue(0); // its click switches the slideshow off
    vb::DoEvents();
    emptyFileList();
    m.setCaption(QStringLiteral(" Vedral"));
    m.UrlBusy = true;
    m.CboURL->setText(m.Dir1->Path());

    try {
        if (keepPlayer_) {
            keepPlayer_ = false;
        } else {
            m.MediaPlayer1->hide();
            m.MediaPlayer1->StopPlay();
            m.MediaPlayer1->setMovieFile(QString());
        }
    } catch (const std::exception&) {
    }
    vb::DoEvents();

    // The folder list can walk into another volume; the drive list, read again, follows it to the open
    // folder's volume.
    g.EventsOn = false;
    try {
        m.Drive1->Refresh();
        m.Drive1->setDrive(m.Dir1->Path());
    } catch (const vb::VbError&) {
    }
    g.EventsOn = true;
    const QString drive = DriveOfList();

    auto endChange = [&] {
        m.WorkPath.clear();
        g.EventsOn = true;
        m.UrlBusy = false;
        vb::Screen().setMousePointer(vb::vbDefault);
    };

    bool sameFolder = false;
    try {
        // Readiness; Retry tests again, Cancel ends the change with the list empty.
        while (!drive.isEmpty() && !DriveListReady()) {
            if (!DrivePrompt(vb::ErrDeviceUnavailable, m.Drive1->Drive())) {
                endChange();
                return;
            }
        }
        m.WorkPath = m.Dir1->Path();
        vb::DoEvents();
        if (m.WorkPath == g.CurFolder) {
            sameFolder = true;
            if (g.IndexLoading) {
                // An interrupted thumbnail build is completed through the refresh.
                g.IndexAbort = true;
                emptyFileList();
                m.cmdRefr_Click();
            }
        }
    } catch (const vb::VbError&) {
        // No message: the drive list goes back to a drive that can be read.
        vb::Screen().setMousePointer(vb::vbDefault);
        const QList<DriveInfo> list = drives().drives();
        const DriveInfo* d = findDrive(list, driveKey(driveOf(m.WorkPath)));
        try {
            if (!d || d->label.isEmpty()) {
                g.EventsOn = false;
                m.Drive1->setDrive(m.AppDrive);
                g.EventsOn = true;
                m.ChkCicle->SetFocus();
            } else if (drive != m.AppDrive) {
                m.Drive1->setDrive(m.AppDrive);
                m.Drive1->setDrive(drive);
            }
        } catch (const vb::VbError&) {
        }
        endChange();
        return;
    }

    if (!sameFolder) {
        // A new folder; an error from here ends the change with the list as far as it was built.
        try {
            g.CurFolder = m.WorkPath;
            if (g.CurFolder.size() > 1 && g.CurFolder.endsWith(QLatin1Char('/')))
                g.CurFolder.chop(1);
            g.GrabFolder = g.CurFolder;
            m.ListFolder = g.CurFolder;
            g.IndexAbort = true;
            emptyFileList();
            vb::DoEvents();
            m.hideIndexGrid();
            if (g.SkipUrlInsert)
                g.SkipUrlInsert = false;
            else
                m.Inserisci_URL(m.WorkPath);
            m.setViewScaling({});
            m.Carica_ListaImages(QString());
            vb::DoEvents();
            try {
                g.IndexPage = 0;
                m.requestIndexPage();
            } catch (const std::exception&) {
            }
            vb::DoEvents();
        } catch (const std::exception&) {
        }
    }

    vb::DoEvents();
    endChange();
    m.RestartSlideshow();
}

void FolderBrowsing::cmdUp_Click()
{
    auto& g = G();
    if (g.CropMode)
        m.EndCropMode();
    g.IndexAbort = true;
    // The entry one above the highlighted one: the parent of the open folder; at the root there is none.
    try {
        m.Dir1->setPath(m.Dir1->List(m.Dir1->ListIndex() - 1));
    } catch (const vb::VbError&) {
    }
    m.CboType->SetFocus();
}

void FolderBrowsing::Dir1_MouseDown(int Button, int Shift, float X, float Y)
{
    (void)Shift;
    (void)X;
    (void)Y;
    m.PauseSlideshow(); // not restarted here
    if (Button == 2)
        PopupMenu(m.DIRPOPUP, m.DIRPOPUP.find(QStringLiteral("mnuDirOpen")), &m);
}

void FolderBrowsing::mnuDirOpen_Click()
{
    try {
        m.Dir1->setPath(m.Dir1->List(m.Dir1->ListIndex()));
    } catch (const vb::VbError&) {
        // The folder went away since the list was read: show what is there now.
        m.Dir1->Refresh();
    }
}

void FolderBrowsing::mnuDirExpl_Click()
{
    QString folder;
    try {
        folder = m.Dir1->List(m.Dir1->ListIndex());
    } catch (const vb::VbError&) {
        folder = m.Dir1->Path();
    }
    // No message when the desktop cannot open it; only the answer is kept.
    noteExplored(shellLauncher().ShellExecute(QStringLiteral("Explore"), folder));
}

void FolderBrowsing::noteExplored(int shellResult)
{
    exploreShellResult_ = shellResult;
    if (shellResult > 32)
        FrmMain::noteShellOpen(FrmMain::ShellOpenKind::Folder);
}

} // namespace vedral
