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

// Renames (or moves, when target is in another folder) one file; an existing target is refused. A missing
// source records error 3001 in Err().
void RenameThisFile(const QString& source, const QString& target);

// Moves the files to the Trash in one operation with one confirmation; 0 when the operation ran.
int RecycleFiles(const QStringList& paths);

// Makes the main window's player and the index window's cell players let go of the file (exact path).
void ReleaseMovieFile(const QString& path);

// Moves one file into a folder the user picks. Returns the new path after a move, the old path when nothing
// was moved (browser cancelled, same folder, replacing refused), "" after an unexpected error.
QString MoveFileTo(const QString& oldPath, QWidget* owner);

// The index window installs the release of its cell players here (nullptr removes it).
void setIndexPlayerReleaser(std::function<void(const QString& path)> releaser);
// Releases one cell player when it holds exactly this path: stop, position 0, no file, its flags cleared.
// Errors of the player are ignored.
void releaseCellPlayer(MediaPlayer* player, const QString& path);

} // namespace vedral
