// Type-filter change and the program-wide refresh.
#include "core/State.h"
#include "mainwindow/FolderBrowsing.h"
#include "mainwindow/TypeFilter.h"
#include "mainwindow/frmMain.h"
#include "platform/Drives.h"
#include "platform/MessageBoxes.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"

namespace vedral {

namespace {

// The drive of a path as the drive prompt names it.
QString driveOfPath(const QString& path)
{
    const DriveInfo d = driveOf(path);
    return d.mountPoint.isEmpty() ? d.device : d.mountPoint;
}

bool listIsEmpty()
{
    const auto& g = G();
    return g.FileList.isEmpty() || g.FileList[0].isEmpty();
}

} // namespace

void FrmMain::CboType_Click()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    if (!g.EventsOn)
        return;

    vb::Screen().setMousePointer(vb::vbHourglass);
    const QString text = CboType->Text();
    WorkPath = Dir1->Path();
    if (WorkPath.size() > 1 && WorkPath.endsWith(QLatin1Char('/')))
        WorkPath.chop(1);
    if (text == g.LastTypeText && WorkPath == g.CurFolder) {
        vb::Screen().setMousePointer(vb::vbDefault);
        return;
    }
    g.IndexAbort = true;
    g.IndexLoading = 0;

    const QString drive = driveOfPath(WorkPath);
    for (;;) {
        int error = 0;
        try {
            if (!Testa_CDPronto(drive))
                throw vb::VbError(vb::ErrDeviceUnavailable);
            hideIndexGrid();
            vb::DoEvents();
            if (WorkPath == g.CurFolder && g.MovieShown)
                g.KeepMovie = true;
            g.CurFolder = WorkPath;
            for (const auto& e : TypeFilterTable) {
                const QString key = QString::fromLatin1(e.key);
                if (text.contains(key)) {
                    g.TypeKey = key;
                    break;
                }
            }
            if (text != g.LastTypeText) {
                // A filter that cannot hold a movie lets the shown movie go.
                if (g.TypeKey != QLatin1String("ALLSUP") && g.TypeKey != QLatin1String("ALLMOV"))
                    g.KeepMovie = false;
                g.LastTypeText = text;
            }
            g.TypeIndex = CboType->ListIndex();
            // A copy: the build scans with CurFile as its working variable.
            Carica_ListaImages(g.CurFile); // the shown file stays shown
            g.KeepMovie = false;
            if (listIsEmpty()) {
                cmdAdd->setEnabled_(false);
                cmdNext->setEnabled_(false);
                cmdBack->setEnabled_(false);
            } else {
                cmdAdd->setEnabled_(true);
            }
            break;
        } catch (const vb::VbError& e) {
            error = e.number();
        }
        if (!DrivePrompt(error, drive)) {
            RestoreDriveList(drive);
            g.KeepMovie = false;
            return;
        }
    }

    try {
        g.IndexPage = 0;
        requestIndexPage();
    } catch (const std::exception&) {
    }
    vb::Screen().setMousePointer(vb::vbDefault);
}

void FrmMain::cmdRefr_Click()
{
    auto& g = G();
    if (g.CropMode)
        EndCropMode();
    g.IndexAbort = true;
    if (g.CurFile.isEmpty()) {
        MediaPlayer1->hide();
        ImgEgg->hide();
        WebBrowser1->hide();
    }
    const QString kept = g.CurFile;
    g.KeepMovie = true;
    // A player that let its file go (a rename under way) keeps the position saved before the release.
    if (g.MovieShown && !MediaPlayer1->MovieFile().isEmpty())
        g.MoviePosition = MediaPlayer1->PlayPosition();
    vb::DoEvents();

    // The root of an optical drive is entered as the drive's root again, whatever the folder list shows.
    QString target = Dir1->Path();
    if (!g.CurFolder.isEmpty() && Testa_CDRom(g.CurFolder) && driveOf(g.CurFolder).mountPoint == g.CurFolder)
        target = g.CurFolder;

    const QString drive = DriveOfList();
    for (;;) {
        int error = 0;
        try {
            if (!DriveListReady())
                throw vb::VbError(vb::ErrDeviceUnavailable);
            g.EventsOn = false;
            // Away from the folder with events off, so that entering it again is a change.
            Dir1->setPath(vb::App().Path());
            g.EventsOn = true;
            break;
        } catch (const vb::VbError& e) {
            error = e.number();
        }
        if (!DrivePrompt(error, drive)) {
            RestoreDriveList(drive);
            g.KeepMovie = false;
            return;
        }
    }
    g.CurFolder.clear();
    browsing_->setKeepPlayer(true);

    // From here an error is reported with its number and description, and the refresh goes on.
    try {
        if (Dir1->Path() != target)
            Dir1->setPath(target); // the folder change runs inside the assignment
        else
            Dir1_Change();
    } catch (const vb::VbError& e) {
        MsgBox(QString::number(e.number()) + QLatin1Char(' ') + e.description(), 0);
    }
    // No folder change consumed it: the next one must not leave a playing movie behind.
    browsing_->setKeepPlayer(false);

    vb::DoEvents();
    g.CurFile = kept;
    g.KeepMovie = false;
    // With no file shown (one just deleted or moved away) the status bar describes nothing.
    if (!g.CurFile.isEmpty())
        for (QWidget* w : std::initializer_list<QWidget*>{ImgTyp, LabNum, LabFil, LabSiz, LabPix, LabZoom})
            w->show();
}

} // namespace vedral
