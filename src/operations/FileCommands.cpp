// Move, properties, rename and delete of the file shown in the main window. Each lets the players go of the
// file where the file itself changes, and refreshes the folder when the shown file is gone or renamed.
#include "core/FileOps.h"
#include "core/Helpers.h"
#include "core/Messages.h"
#include "core/State.h"
#include "mainwindow/frmMain.h"
#include "operations/FileInfo.h"
#include "operations/TechRen.h"
#include "platform/MessageBoxes.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"
#include "thumbindex/frmIndex.h"

namespace vedral {

using vb::ignoringErrors;

void FrmMain::mnuMove_Click()
{
    auto& g = G();
    PauseSlideshow();
    const QString path = ShownPath();
    const QString keptMovie = g.MovieShown ? MediaPlayer1->MovieFile() : QString();
    double keptPosition = 0;
    int keptState = 0;
    if (!keptMovie.isEmpty())
        ignoringErrors([&] {
            keptPosition = MediaPlayer1->PlayPosition();
            keptState = MediaPlayer1->PlayerState();
        });
    MoveOutcome result{FileOutcome::Failed, path};
    ignoringErrors([&] { result = MoveFileTo(path, this); });
    if (result.moved()) {
        g.CurFile.clear();
        cmdRefr_Click();
    } else if (!keptMovie.isEmpty() && !g.MovieShown) {
        // The move failed after the movie was let go: it is shown again where it was.
        showKeptMovie(keptMovie, keptPosition, keptState);
    }
    RestartSlideshow();
}

void FrmMain::showKeptMovie(const QString& movie, double position, int state)
{
    cmdRefr_Click();
    ShowMovieAgain(movie, position, state);
    vb::DoEvents();
}

void FrmMain::ShowMovieAgain(const QString& movie, double position, int state)
{
    Mostra_Image(false, movie, QString(), true, 0);
    G().MovieShown = true;
    ignoringErrors([&] {
        MediaPlayer1->setPlayPosition(position);
        MediaPlayer1->setVisible(true);
        if (state == MediaPlayer::Playing)
            MediaPlayer1->StartPlay();
    });
}

void FrmMain::BlankViewer()
{
    MediaPlayer1->setVisible(false);
    ImgEgg->setVisible(false);
    WebBrowser1->setVisible(false);
    for (vb::Label* l : {LabNum, LabFil, LabSiz, LabPix, LabZoom})
        l->setVisible(false);
}

void FrmMain::SFInfo_Click()
{
    auto& g = G();
    const QString path = ShownPath();
    if (!g.CurFile.isEmpty() && FileExists(path)) {
        // The slideshow goes on while the box is open.
        ShowFileInfo(path, DimText, g.ShownType);
        RestartSlideshow();
        return;
    }
    vb::Screen().setMousePointer(vb::vbDefault);
    g.MsgText = GetMsg(1022, QStringLiteral("File Not Found !")) + QStringLiteral("\r\n\r\n") + path;
    g.MsgStyle = 272;
    g.MsgAnswer = MsgBox(g.MsgText, g.MsgStyle);
}

void FrmMain::SFRename_Click()
{
    auto& g = G();
    if (g.CycleOn)
        PauseSlideshow();
    // No cell may act on the file while its name is being edited.
    const bool indexLoaded = frmIndexLoaded();
    if (indexLoaded)
        frmIndex().setEnabled(false);
    g.RenameText = g.CurFile;

    TechRen& box = techRen();
    box.setWidth(5000);
    box.setHeight(450);
    box.setLeft(Left() + (Width() - box.Width()) / 2);
    box.setTop(Top() + 2850 + (Height() - 2850) / 2 - box.Height());
    box.txtFile->setFontSize(8);
    box.txtFile->setWidth(box.Width() - 100);
    box.txtFile->setLeft((box.Width() - box.txtFile->Width()) / 2 - 30);
    box.txtFile->setHeight(350);
    box.txtFile->setTop((box.Height() - box.txtFile->Height()) / 2);
    vb::DoEvents();
    box.Show(vb::vbModal);
    vb::DoEvents();
    if (indexLoaded && frmIndexLoaded())
        frmIndex().setEnabled(true);

    if (!g.RenameText.isEmpty()) {
        const QString oldPath = ShownPath();
        const RenameTarget target = renameTarget(g.RenameText, g.CurFolder);
        QString targetPath = target.path;
        const QString targetFolder = target.folder;
        g.RenameText = target.name;
        const bool movie = g.MovieShown;
        if (movie) {
            ignoringErrors([&] {
                g.MoviePosition = MediaPlayer1->PlayPosition();
                MediaPlayer1->StopPlay();
                MediaPlayer1->setMovieFile(QString());
                MediaPlayer1->setVisible(false);
            });
            vb::DoEvents();
            if (frmIndexLoaded()) {
                for (MediaPlayer* p : frmIndex().MediaPlayer1) {
                    if (p && p->MovieFile() == oldPath) {
                        ignoringErrors([&] {
                            p->StopPlay();
                            p->setMovieFile(QString());
                        });
                        break;
                    }
                }
            }
        }
        FileOutcome outcome = FileOutcome::Failed;
        ignoringErrors([&] { outcome = RenameThisFile(oldPath, targetPath); });
        vb::DoEvents();
        const bool renamed = outcome == FileOutcome::Done;
        // A refused rename leaves the shown file (and a movie) as it was.
        if (!renamed)
            targetPath = oldPath;
        // Letter case counts: another case of the folder is another folder here.
        if (renamed && targetFolder == g.CurFolder) {
            g.CurFile = g.RenameText;
            cmdRefr_Click();
            setCaption(QStringLiteral(" ") + g.CurFile + QStringLiteral("  - ") + QStringLiteral("Vedral") +
                       QStringLiteral(" "));
        }
        if (movie) {
            ignoringErrors([&] {
                MediaPlayer1->setStartOnLoad(false);
                MediaPlayer1->setPlayerFlag1018(true);
                MediaPlayer1->setPlayerFlag23(true);
                MediaPlayer1->setMovieFile(targetPath);
                MediaPlayer1->setPlayerFlag(1056, true);
                MediaPlayer1->setPlayerFlag(1025, true);
                MediaPlayer1->setPlayerFlag1021(false);
                MediaPlayer1->setPlayerFlag1014(true);
                MediaPlayer1->setPlayerFlag1015(true);
                MediaPlayer1->setVisible(true);
                if (g.MoviePosition > 0) {
                    MediaPlayer1->setPlayPosition(g.MoviePosition);
                    MediaPlayer1->StartPlay();
                }
            });
            vb::DoEvents();
        }
    }
    RestartSlideshow();
}

void FrmMain::SFDelete_Click()
{
    auto& g = G();
    if (g.CurFolder.isEmpty() || g.CurFile.isEmpty())
        return;
    const QString path = ShownPath();
    QString keptMovie;
    double keptPosition = 0;
    int keptState = 0;
    if (FileExists(path)) {
        if (g.MovieShown) {
            keptMovie = MediaPlayer1->MovieFile();
            keptPosition = MediaPlayer1->PlayPosition();
            keptState = MediaPlayer1->PlayerState();
        }
        ignoringErrors([&] { ReleaseMovieFile(path); });
        ignoringErrors([&] { RecycleFiles({path}); });
    }
    vb::DoEvents();
    if (!FileExists(path)) {
        g.CurFile.clear();
        // The image list drops the entry when it is built (RemoveFromList).
        BlankViewer();
        cmdRefr_Click();
    } else if (!keptMovie.isEmpty()) {
        // Declined: the movie was let go, so it is shown again where it was.
        showKeptMovie(keptMovie, keptPosition, keptState);
    }
    vb::DoEvents();
    RestartSlideshow();
}

} // namespace vedral
