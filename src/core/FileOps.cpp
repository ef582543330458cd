/*
 * Runs the file operations on single files and lists through shellFileOps(), and makes the movie
 * players drop a file first where needed. The wrappers set the shell language from G(), call one
 * operation and, for rename and move, turn its number into a FileOutcome. MoveFileTo is the
 * longest path: choose a folder, rule out the same file, ask about replacing, release the players,
 * then move. Missing sources found by copy and rename are noted in vb::Err().
 */
#include "core/FileOps.h"

#include "core/MainWindow.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/WindowSeam.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/ShellFileOps.h"
#include "runtime/FileSystem.h"
#include "runtime/Form.h"
#include "runtime/Globals.h"
#include "runtime/MediaPlayer.h"
#include "runtime/VbError.h"

#include <QFile>
#include <sys/stat.h>

namespace vedral {

namespace {

// An error recorded for diagnosis only; the description is the one then current.
void recordError(int number, const QString& source)
{
    // A description already present in Err() is kept; the standard text for the number is used
    // only when there is none.
    QString description = vb::Err().Description;
    if (description.isEmpty())
        description = vb::errorDescription(number);
    vb::Err().Number = number;
    vb::Err().Source = source;
    vb::Err().Description = description;
}

// Linux names may hold "\", so only "/" separates here.
QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// Called before each shell operation, so a change of G().LangCode takes effect at the next one.
void prepareShell() { setShellFileOpsLanguage(G().LangCode); }

// 0 is success and OpCancelled is the user's choice; every other number counts as a failure.
FileOutcome outcomeOf(int shellResult)
{
    if (shellResult == 0)
        return FileOutcome::Done;
    return shellResult == OpCancelled ? FileOutcome::NotDone : FileOutcome::Failed;
}

} // namespace

bool FileExists(const QString& path)
{
    // Dir() treats "*" and "?" as a pattern and could answer with some other file's name.
    if (path.isEmpty() || path.contains(QLatin1Char('*')) || path.contains(QLatin1Char('?')))
        return false;
    // A path ending in "/" names a folder, never an ordinary file.
    if (path.endsWith(QLatin1Char('/')))
        return false;
    try {
        return !vb::Dir(path, vb::vbNormal).isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

void CopyThisFile(const QString& source, const QString& target)
{
    // The function returns nothing, so a caller learns of a missing source only from Err().
    if (!FileExists(source)) {
        recordError(3013, QStringLiteral("FileOperations::CopyThisFile"));
        return;
    }
    vb::DoEvents();
    prepareShell();
    shellFileOps().Copy(source, target);
}

FileOutcome RenameThisFile(const QString& source, const QString& target)
{
    if (!FileExists(source)) {
        recordError(3001, QStringLiteral("FileOperation::RenameThisFile"));
        return FileOutcome::Failed;
    }
    prepareShell();
    return outcomeOf(shellFileOps().Rename(source, target));
}

FileOutcome MoveThisFile(const QString& source, const QString& target, bool replace)
{
    // Unlike RenameThisFile, this does not check the source first; a missing one is left to Move()
    // to handle.
    prepareShell();
    return outcomeOf(shellFileOps().Move(source, target, replace));
}

bool SameFile(const QString& a, const QString& b)
{
    // If either stat() fails the answer is false, so a target that does not exist yet never counts
    // as the same file. Two hard links to one file do count as the same.
    struct stat sa, sb;
    return ::stat(vb::encodeFileName(a).constData(), &sa) == 0 && ::stat(vb::encodeFileName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

int RecycleFiles(const QStringList& paths)
{
    prepareShell();
    return shellFileOps().Trash(paths);
}

void releaseCellPlayer(MediaPlayer* player, const QString& path)
{
    if (!player || player->MovieFile() != path)
        return;
    // Each call has its own guard, so a player that fails to stop still gets its position and file
    // name cleared.
    vb::ignoringErrors([&] { player->StopPlay(); });
    vb::ignoringErrors([&] { player->setPlayPosition(0); });
    vb::ignoringErrors([&] { player->setMovieFile(QString()); });
    player->setPlayerFlag1107(false);
    player->setPlayerFlag1084(false);
    player->setPlayerFlag23(false);
    player->setPlayerFlag24(false);
}

void ReleaseMovieFile(const QString& path)
{
    // The main player is looked at only while a movie is shown; the index window is asked to
    // release the path in either case.
    if (G().MovieShown) {
        MediaPlayer* main = mainWindowLoaded() ? mainWindow().MediaPlayer1 : nullptr;
        if (main && main->MovieFile() == path) {
            vb::ignoringErrors([&] { main->setPlayerFlag1020(false); });
            vb::ignoringErrors([&] { main->StopPlay(); });
            vb::ignoringErrors([&] { main->setPlayPosition(0); });
            vb::ignoringErrors([&] { main->setMovieFile(QString()); });
            // The shared movie state is reset only when the main player held this very path;
            // another movie goes on undisturbed.
            G().MovieShown = false;
            G().KeepMovie = false;
        }
        vb::DoEvents();
    }
    vb::ignoringErrors([&] { windowSeam().releaseIndexFile(path); });
}

MoveOutcome MoveFileTo(const QString& oldPath, QWidget* owner)
{
    const MoveOutcome unchanged{FileOutcome::NotDone, oldPath};
    try {
        const QString title =
            GetMsg(388, QStringLiteral("Choose the folder where MOVE the file")) + QLatin1Char(' ') + oldPath;
        QString folder = fileDialogs().BrowseForFolder(owner, title);
        folder = StripNull(folder);
        while (folder.endsWith(QLatin1Char(' ')))
            folder.chop(1);
        // Cancelling and a name made only of spaces both end up empty here.
        if (folder.isEmpty())
            return unchanged;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        // "/home/a/x.avi" moved to "/data/film" gives "/data/film/x.avi".
        const QString newPath = folder + nameOf(oldPath);

        // The same file, also when reached through another spelling, a linked folder or a link that is the
        // entry itself: nothing to move, and above all nothing to replace.
        if (newPath == oldPath || SameFile(newPath, oldPath))
            return unchanged;

        bool replace = false;
        // This must follow the same-file test, or the user would be asked to replace a file with
        // itself. An entry that Dir() does not list with vbNormal, such as a folder, leaves
        // replace false, so the move has no leave to overwrite it.
        if (!vb::Dir(newPath, vb::vbNormal).isEmpty()) {
            vb::Screen().setMousePointer(vb::vbDefault);
            G().MsgText = QStringLiteral("file : ") + newPath + QStringLiteral("\r\n\r\n") +
                          GetMsg(1020, QStringLiteral("ALREADY EXISTING ... REPLACE ?"));
            G().MsgStyle = 292;
            G().MsgAnswer = MsgBox(G().MsgText, G().MsgStyle);
            // Any answer but Yes leaves both files alone, and the movie has not been stopped yet.
            if (G().MsgAnswer != vbYes)
                return unchanged;
            replace = true;
        }

        // The players let go only once the move is decided, and before the file leaves its old
        // path.
        ReleaseMovieFile(oldPath);
        vb::DoEvents();
        // The existing file goes only when the move itself replaces it.
        const FileOutcome outcome = MoveThisFile(oldPath, newPath, replace);
        vb::DoEvents();
        if (outcome == FileOutcome::Done)
            return {outcome, newPath};
        // Cancelled and failed moves both report the old path, so callers can take path as the
        // current location whatever the outcome.
        return {outcome, oldPath};
    } catch (const std::exception&) {
        // A standard exception from any step above ends here, with the pointer restored, and
        // reaches the caller as Failed.
        vb::Screen().setMousePointer(vb::vbDefault);
        return {FileOutcome::Failed, oldPath};
    }
}

} // namespace vedral
