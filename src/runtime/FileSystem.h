#pragma once
// Directory listing, file length and date, delete, rename, current directory, with the classic error numbers.
// Paths are native Linux paths; a folder has no trailing "/" except the root "/".
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class QFile;

namespace vb {

// Attributes of Dir (vbNormal = 0 is declared with the window states in Form.h).
constexpr int vbHidden = 2, vbSystem = 4, vbVolume = 8, vbDirectory = 16;

// Names as the file system holds them. Bytes that are not UTF-8 are kept as the code units U+DC80..U+DCFF (lone
// surrogates, which no UTF-8 text decodes to), so that two such names stay two and a listed name opens its own
// file again. Every function here takes paths in this form; Qt's own file classes do not (they would open
// another name), so a listed file is opened through these.
QString decodeFileName(const QByteArray& bytes);
QByteArray encodeFileName(const QString& name);

// Windows wildcard rules: only "*" and "?" (exactly one character) are special, case is ignored, and a "." at the
// end of the pattern, or before a final run of "*", also matches the end of a name ("*.*" matches "README"), and
// "*." matches only names without a dot.
bool wildcardMatch(const QString& pattern, const QString& name);

// A snapshot listing of folder + "/" + wildcard, names only, in natural order ignoring case ("img2" before "img10").
// Without wildcards in the last part it is an existence test: the name when that entry exists and qualifies.
// Normal files are regular files (a link counts as its target; dangling links are left out); vbHidden adds names
// starting with "."; vbDirectory adds folders (never "." and ".."); vbVolume alone gives nothing (labels come from
// the drives service). A missing, unreadable or non-folder folder gives an empty list.
// accept, when given, is asked first about each name (it may only narrow the list); the sort then takes only the
// names that pass.
QStringList Dir(const QString& pathPattern, int attributes = 0, const std::function<bool(const QString&)>& accept = {});

// The names of a folder's subfolders as Dir lists them (natural order, no hidden ones), a link counting as its
// target: a link to a folder is one, a link to a pipe or a device is not. An unreadable folder gives none.
QStringList SubfolderNames(const QString& folder);

// Sorts names as Dir lists them: natural order ignoring case, ties broken by code points.
void sortNatural(QStringList& names);

// Length in bytes (64 bits). 53 when missing or a folder.
qint64 FileLen(const QString& path);
// Last-written date and time, local, whole seconds. 53 when missing.
QDateTime FileDateTime(const QString& path);
// The locale's short date, a blank and the time with seconds; the time is left out at exactly midnight.
QString FileDateText(const QDateTime& dt);

// Deletes one file (a link itself, never its target; no wildcards). 53 missing or a folder, 76 missing folder,
// 70 permission, 75 other failures.
void Kill(const QString& path);
// Renames or moves a file or folder. Never replaces: 58 when the target exists. Across file systems a file is
// copied, checked and then the source removed (a folder or a link gives 74). 53 missing source, 76 missing target
// folder, 70 permission, 61 disk full.
void Name(const QString& oldPath, const QString& newPath);

// Changes the current folder; 76 when it is missing or not a folder, 70 when it may not be entered.
void ChDir(const QString& path);
QString CurDir();

bool isFolder(const QString& path);
bool fileExists(const QString& path); // any entry that is not a folder (a link counts as its target)
// Joins a folder and a name with exactly one "/" ("/" + "a" = "/a"); an empty folder gives the name unchanged.
QString joinPath(const QString& folder, const QString& name);
// The folder part of a path for file-system use: "/a.jpg" gives "/", "a.jpg" gives ".".
QString parentFolder(const QString& path);

// Whole-file read and write with the classic errors (53/76 missing, 70 permission, 61 disk full, 75 otherwise).
// readFileBytes refuses files over maxBytes with 7 (out of memory) and a folder with 75.
QByteArray readFileBytes(const QString& path, qint64 maxBytes = qint64(1) << 30);
// The same checks and errors without the read: a descriptor open on the file (the caller closes it), and its
// size in bytes (-1 for a special file that tells none).
int openFileForReading(const QString& path, qint64& size, qint64 maxBytes = qint64(1) << 30);
// The rest of a file opened so, from where it is read to its end (errors as readFileBytes).
QByteArray readOpenFile(int fd, qint64 size, qint64 maxBytes = qint64(1) << 30);
// Creates or truncates the file and writes data; a partly written regular file is removed.
void writeFileBytes(const QString& path, const QByteArray& data);

// For Qt's file classes, which would open another name: opens path (in the form above) read-only on f (which
// must have no name); false with errno set when it cannot.
bool openForReading(QFile& f, const QString& path);
bool isRegularFile(const QString& path); // following links

} // namespace vb
