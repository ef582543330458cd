// Move, properties, rename and delete of the file shown in the main window. Each lets the players go of the
// file where the file itself changes, and refreshes the folder when the shown file is gone or renamed.
#include "operations/FileCommands.h"
#include "core/FileOps.h"
#include "core/Helpers.h"
#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "operations/FileInfo.h"
#include "operations/TechRen.h"
#include "platform/MessageBoxes.h"
#include "runtime/FileSystem.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"

namespace vedral {

using vb::ignoringErrors;

namespace {

QString shownPath() { return vb::joinPath(G().CurFolder, G().CurFile); }

} // namespace

void FileCommands::mnuMove_Click()
{
    auto& g = G();
    m.PauseSlideshow();
    const QString path = shownPath();
    const QString keptMovie = g.MovieShown ? m.MediaPlayer1->MovieFile() : QString();
    double keptPosition = 0;
    int keptState = 0;
    if (!keptMovie.isEmpty())
        ignoringErrors([&] {
            keptPosition = m.MediaPlayer1->PlayPosition();
            keptState = m.MediaPlayer1->PlayerState();
        });
    MoveOutcome result{FileOutcome::Failed, path};
    ignoringErrors([&] { result = MoveFileTo(path, &m); });
    if (result.moved()) {
        g.CurFile.clear();
        m.cmdRefr_Click();
    } else if (!keptMovie.isEmpty() && !g.MovieShown) {
        // The move failed after the movie was let go: it is shown again where it was.
        showKeptMovie(keptMovie, keptPosition, keptState);
    }
    m.RestartSlideshow();
}

void FileCommands::showKeptMovie(const QString& movie, double position, int state)
{
    m.cmdRefr_Click();
    ShowMovieAgain(movie, position, state);
    vb::DoEvents();
}

void FileCommands::ShowMovieAgain(const QString& movie, double position, int state)
{
    m.Mostra_Image(false, movie, QString(), true, 0);
    G().MovieShown = true;
    ignoringErrors([&] {
        m.MediaPlayer1->setPlayPosition(position);
        m.MediaPlayer1->setVisible(true);
        if (state == MediaPlayer::Playing)
            m.MediaPlayer1->StartPlay();
    });
}

void FileCommands::BlankViewer()
{
    m.MediaPlayer1->setVisible(false);
    m.ImgEgg->setVisible(false);
    m.WebBrowser1->setVisible(false);
    for (vb::Label* l : {m.LabNum, m.LabFil, m.LabSiz, m.LabPix, m.LabZoom})
        l->setVisible(false);
}

void FileCommands::SFInfo_Click()
{
    auto& g = G();
    const QString path = shownPath();
    if (!g.CurFile.isEmpty() && FileExists(path)) {
        // The slideshow goes on while the box is open.
        ShowFileInfo(path, m.shownDimText(), g.ShownType);
        m.RestartSlideshow();
        return;
    }
    vb::Screen().setMousePointer(vb::vbDefault);
    g.MsgText = GetMsg(1022, QStringLiteral("File Not Found !")) + QStringLiteral("\r\n\r\n") + path;
    g.MsgStyle = 272;
    g.MsgAnswer = MsgBox(g.MsgText, g.MsgStyle);
}

void FileCommands::SFRename_Click()
{
    auto& g = G();
    if (g.CycleOn)
        m.PauseSlideshow();
    // No cell may act on the file while its name is being edited.
    WindowSeam& seam = windowSeam();
    const bool indexLoaded = seam.indexWindowLoaded();
    if (indexLoaded)
        seam.enableIndexWindow(false);
    g.RenameText = g.CurFile;

    TechRen& box = techRen();
    box.setWidth(5000);
    box.setHeight(450);
    box.setLeft(m.Left() + (m.Width() - box.Width()) / 2);
    box.setTop(m.Top() + 2850 + (m.Height() - 2850) / 2 - box.Height());
    box.txtFile->setFontSize(8);
    box.txtFile->setWidth(box.Width() - 100);
    box.txtFile->setLeft((box.Width() - box.txtFile->Width()) / 2 - 30);
    box.txtFile->setHeight(350);
    box.txtFile->setTop((box.Height() - box.txtFile->Height()) / 2);
    vb::DoEvents();
    box.Show(vb::vbModal);
    vb::DoEvents();
    if (indexLoaded && seam.indexWindowLoaded())
        seam.enableIndexWindow(true);

    if (!g.RenameText.isEmpty()) {
        const QString oldPath = shownPath();
        const RenameTarget target = renameTarget(g.RenameText, g.CurFolder);
        QString targetPath = target.path;
        const QString targetFolder = target.folder;
        g.RenameText = target.name;
        const bool movie = g.MovieShown;
        if (movie) {
            ignoringErrors([&] {
                g.MoviePosition = m.MediaPlayer1->PlayPosition();
                m.MediaPlayer1->StopPlay();
                m.MediaPlayer1->setMovieFile(QString());
                m.MediaPlayer1->setVisible(false);
            });
            vb::DoEvents();
            seam.releaseIndexCellMovie(oldPath);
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
            m.cmdRefr_Click();
            m.setCaption(QStringLiteral(" ") + g.CurFile + QStringLiteral("  - ") + QStringLiteral("Vedral") +
                         QStringLiteral(" "));
        }
        if (movie) {
            ignoringErrors([&] {
                m.MediaPlayer1->setStartOnLoad(false);
                m.MediaPlayer1->setPlayerFlag1018(true);
                m.MediaPlayer1->setPlayerFlag23(true);
                m.MediaPlayer1->setMovieFile(targetPath);
                m.MediaPlayer1->setPlayerFlag(1056, true);
                m.MediaPlayer1->setPlayerFlag(1025, true);
                m.MediaPlayer1->setPlayerFlag1021(false);
                m.MediaPlayer1->setPlayerFlag1014(true);
                m.MediaPlayer1->setPlayerFlag1015(true);
                m.MediaPlayer1->setVisible(true);
                if (g.MoviePosition > 0) {
                    m.MediaPlayer1->setPlayPosition(g.MoviePosition);
                    m.MediaPlayer1->StartPlay();
                }
            });
            vb::DoEvents();
        }
    }
    m.RestartSlideshow();
}

void FileCommands::SFDelete_Click()
{
    auto& g = G();
    if (g.CurFolder.isEmpty() || g.CurFile.isEmpty())
        return;
    const QString path = shownPath();
    QString keptMovie;
    double keptPosition = 0;
    int keptState = 0;
    if (FileExists(path)) {
        if (g.MovieShown) {
            keptMovie = m.MediaPlayer1->MovieFile();
            keptPosition = m.MediaPlayer1->PlayPosition();
            keptState = m.MediaPlayer1->PlayerState();
        }
        ignoringErrors([&] { ReleaseMovieFile(path); });
        ignoringErrors([&] { RecycleFiles({path}); });
    }
    vb::DoEvents();
    if (!FileExists(path)) {
        g.CurFile.clear();
        // The image list drops the entry when it is built (RemoveFromList).
        BlankViewer();
        m.cmdRefr_Click();
    } else if (!keptMovie.isEmpty()) {
        // Declined: the movie was let go, so it is shown again where it was.
        showKeptMovie(keptMovie, keptPosition, keptState);
    }
    vb::DoEvents();
    m.RestartSlideshow();
}

} // namespace vedral
