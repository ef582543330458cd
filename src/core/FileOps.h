#pragma once
// The shared file operations: copy, rename, delete to the Trash and move of one file, with the desktop's own
// questions, and the release of a movie file by every player before the file goes away.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace vedral {

class MediaPlayer;

// True for a non-empty path without "*" or "?" that names an ordinary file (not hidden, not a folder).
bool FileExists(const QString& path);

// Copies one file with a progress and the replace question. A missing source does nothing, shows nothing
// and records error 3013 in Err().
void CopyThisFile(const QString& source, const QString& target);

// What became of a file operation. NotDone: nothing was changed (cancelled, declined, nothing to do).
// Failed: the operation was tried and the user was told why; the files are as they were.
enum class FileOutcome { Done, NotDone, Failed };

// Renames (or moves, when target is in another folder) one file; an existing target is refused. A missing
// source records error 3001 in Err() and gives Failed. Callers change names only on Done.
[[nodiscard]] FileOutcome RenameThisFile(const QString& source, const QString& target);

// Moves one file to the target path (any folder, any file system), replacing an existing target only when
// replace is true; the target is replaced only by a move that succeeds and nothing is removed before that.
// Failures are reported to the user.
[[nodiscard]] FileOutcome MoveThisFile(const QString& source, const QString& target, bool replace);

// True when both paths reach the same file (device and inode, links followed).
bool SameFile(const QString& a, const QString& b);

// Moves the files to the Trash in one operation with one confirmation; 0 when the operation ran.
int RecycleFiles(const QStringList& paths);

// Makes the main window's player and the index window's cell players let go of the file (exact path).
void ReleaseMovieFile(const QString& path);

// The result of MoveFileTo: path is where the file is now (the new path after a move, else the old one).
struct MoveOutcome {
    FileOutcome outcome = FileOutcome::NotDone;
    QString path;
    bool moved() const { return outcome == FileOutcome::Done; }
};

// Moves one file into a folder the user picks, asking before it replaces a file there. NotDone when the
// browser was cancelled, the folder is the file's own (also through a link) or replacing was refused;
// Failed when the move was refused by the file system (reported to the user, the file stays where it was).
[[nodiscard]] MoveOutcome MoveFileTo(const QString& oldPath, QWidget* owner);

// Releases one cell player when it holds exactly this path: stop, position 0, no file, its flags cleared.
// Errors of the player are ignored.
void releaseCellPlayer(MediaPlayer* player, const QString& path);

} // namespace vedral
